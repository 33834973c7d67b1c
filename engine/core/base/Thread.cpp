/*
 * Drives a thread object's life cycle through platform calls and caches the processor count. Start
 * marks the object running, and EntryPoint clears the mark after Run returns or is skipped because
 * of an early stop request. Stop requests the end without waiting; the destructor also joins a
 * running thread.
 */
#include "core/base/Thread.h"

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Threads.h"

namespace TYN {

namespace {
int g_numProcessors = 0;
}  // namespace

int GetNumProcessors()
{
  if (g_numProcessors == 0) g_numProcessors = PlatformGetNumProcessors();
  return g_numProcessors;
}

void ForgetNumProcessors() { g_numProcessors = 0; }

TYNThread::TYNThread() { PlatformInit(); }

TYNThread::~TYNThread()
{
  m_bTerminate = true;
  PlatformStop();
  if (m_bRunning) PlatformJoin();
  WarnIfRunning();
  PlatformCleanUp();
}

void TYNThread::Start()
{
  if (m_bRunning) return;
  m_bTerminate = false;
  // Set before PlatformStart, because EntryPoint clears it and a short Run may finish first.
  m_bRunning = true;
  PlatformStart();
  // A thread that could not be started leaves the object idle, so that a
  // later Start can try again.
  if (!m_pThread) m_bRunning = false;
}

void TYNThread::Stop()
{
  m_bTerminate = true;
  PlatformStop();
}

unsigned int TYNThread::EntryPoint(void* object)
{
  auto* thread = static_cast<TYNThread*>(object);
  if (thread) {
    if (!thread->m_bTerminate) thread->Run();
    thread->m_bRunning = false;
  }
  return 0;
}

void TYNThread::WarnIfRunning()
{
  if (m_pThread && m_bRunning) {
    ReportWarning(cString("Forcing a thread to terminate, this may cause a crash..."));
  }
}

}  // namespace TYN
