// The performance counter on the monotonic clock, in nanoseconds.
#include <windows.h>
#include <mmsystem.h>

#include <time.h>

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  count->QuadPart = LONGLONG(now.tv_sec) * 1000000000LL + now.tv_nsec;
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
  frequency->QuadPart = 1000000000LL;
  return TRUE;
}

MMRESULT WINAPI timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT WINAPI timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
