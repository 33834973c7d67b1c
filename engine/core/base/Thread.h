// TYN::TYNThread: base class for work on a thread of its own. A derived class
// implements Run; the base starts it on a new system thread, lets it be asked
// to stop, and on destruction asks it to stop and waits for it.
//
// Run bodies poll GetTerminate() between units of work and may sleep on the
// wake event (WaitForWake), which Stop and the destructor signal. A derived
// class whose Run uses its own members must Stop and Join in its own
// destructor, since those members are gone when this destructor runs.
#pragma once

#include <atomic>

namespace TYN {

class TYNThread {
 public:
  TYNThread();
  TYNThread(const TYNThread&) = delete;
  TYNThread& operator=(const TYNThread&) = delete;

 protected:
  // The thread body.
  virtual void Run() = 0;

 public:
  virtual ~TYNThread();
  // Starts Run on a new thread; nothing while the thread is running.
  virtual void Start();
  // Raises the terminate flag and signals the wake event; does not wait.
  virtual void Stop();

  // True from Start until Run has returned (or the start failed).
  bool IsRunning() const { return m_bRunning.load(); }
  bool GetTerminate() const { return m_bTerminate.load(); }
  // Waits until the thread has ended; returns at once when none was started.
  void Join() { PlatformJoin(); }

 protected:
  // Sleeps until the wake event is signalled or the time passes (ms; negative
  // waits without limit). True when woken.
  bool WaitForWake(int milliseconds);

  void* m_pThread = nullptr;  // thread handle; null when none
  unsigned int m_iThreadID = 0;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bTerminate{false};
  void* m_pWakeEvent = nullptr;  // auto-reset event

 private:
  // The thread's entry: runs Run unless the terminate flag is already set,
  // then clears the running flag.
  static unsigned int EntryPoint(void* object);
  friend struct TYNThreadPlatform;
  void PlatformInit();
  void PlatformStart();
  void PlatformStop();
  void PlatformJoin();
  void PlatformCleanUp();
  void WarnIfRunning();
};

// The number of logical processors, asked from the system on the first call
// and kept (a kept 0 is asked again).
int GetNumProcessors();
// Forgets the kept number, so that the next call asks the system again.
void ForgetNumProcessors();

}  // namespace TYN
