// The engine thread's system half: a begin-thread thread and an auto-reset
// wake event; the processor count and the thread sleep.
#include "core/base/Thread.h"
#include "platform/seam/Threads.h"

#include <windows.h>
#include <process.h>

namespace TYN {

// Gives _beginthreadex the __stdcall function it needs and hands the object on to the thread's own
// entry point.
struct TYNThreadPlatform {
  static unsigned __stdcall Entry(void* object) { return TYNThread::EntryPoint(object); }
};

void TYNThread::PlatformInit() { m_pWakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr); }

void TYNThread::PlatformStart()
{
  // A wake left over from an earlier stop would end the new run's first WaitForWake at once.
  ResetEvent(m_pWakeEvent);
  // Closing the old handle does not end its thread.
  if (m_pThread) CloseHandle(m_pThread);
  m_pThread =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TYNThreadPlatform::Entry, this, 0, &m_iThreadID));
}

// Only wakes the thread; waiting for its end is PlatformJoin's part.
void TYNThread::PlatformStop() { SetEvent(m_pWakeEvent); }

void TYNThread::PlatformJoin()
{
  if (m_pThread) WaitForSingleObject(m_pThread, INFINITE);
}

void TYNThread::PlatformCleanUp()
{
  if (m_pWakeEvent) CloseHandle(m_pWakeEvent);
  m_pWakeEvent = nullptr;
  if (m_pThread) CloseHandle(m_pThread);
  m_pThread = nullptr;
}

int PlatformGetNumProcessors()
{
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return int(info.dwNumberOfProcessors);
}

void PlatformSleep(unsigned int milliseconds) { ::Sleep(milliseconds); }

bool TYNThread::WaitForWake(int milliseconds)
{
  // -1 waits without limit, 0 only polls.
  DWORD limit = milliseconds < 0 ? INFINITE : DWORD(milliseconds);
  // The event resets itself, so a successful wait uses up the wake; a timeout gives false.
  return WaitForSingleObject(m_pWakeEvent, limit) == WAIT_OBJECT_0;
}

}  // namespace TYN
