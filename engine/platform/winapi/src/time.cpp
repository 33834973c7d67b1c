// The performance counter on the monotonic clock, in nanoseconds, and the
// time of day.
#include <windows.h>
#include <mmsystem.h>

#include <time.h>

// Reports elapsed time in nanoseconds against a fixed frequency of one thousand million, so count
// divided by frequency gives seconds: 2 s and 5 ns read as 2000000005. The calendar time comes
// from the realtime clock instead, which can be set and may jump.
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

// Changes no timer; only a zero period is refused.
MMRESULT WINAPI timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT WINAPI timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }

void WINAPI GetSystemTime(LPSYSTEMTIME time)
{
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts;
  // Broken down as UTC, not local time.
  gmtime_r(&now.tv_sec, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
  time->wYear = WORD(parts.tm_year + 1900);
  time->wMonth = WORD(parts.tm_mon + 1);
  time->wDayOfWeek = WORD(parts.tm_wday);
  time->wDay = WORD(parts.tm_mday);
  time->wHour = WORD(parts.tm_hour);
  time->wMinute = WORD(parts.tm_min);
  time->wSecond = WORD(parts.tm_sec);
  time->wMilliseconds = WORD(now.tv_nsec / 1000000);
}
