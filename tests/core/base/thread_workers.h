// Thread bodies for the engine thread's tests, and a bounded wait for a flag.
#pragma once

#include <windows.h>

#include <atomic>

#include "core/base/Thread.h"
#include "support/TestSupport.h"

namespace tyn_test {

// Sleeps on the wake event until asked to terminate, counting its runs and
// wakes; optionally lingers after the request to show that joins wait.
class Worker : public TYN::TYNThread {
 public:
  ~Worker() override
  {
    Stop();
    Join();
  }
  std::atomic<int> runs{0};
  std::atomic<int> wakes{0};
  std::atomic<bool> inside{false};
  std::atomic<bool> finished{false};
  int lingerMs = 0;

 protected:
  void Run() override
  {
    ++runs;
    inside = true;
    while (!GetTerminate()) {
      if (WaitForWake(-1)) ++wakes;
    }
    Sleep(DWORD(lingerMs));
    finished = true;
  }
};

// A thread body that uses no members of its own class once it is asked to
// stop, so the base destructor alone may stop and join it: by then the
// derived part of the object is gone.
class Lingering : public TYN::TYNThread {
 public:
  explicit Lingering(std::atomic<bool>& done) : m_done(done) {}
  std::atomic<bool> inside{false};

 protected:
  void Run() override
  {
    std::atomic<bool>& done = m_done;
    inside = true;
    while (!GetTerminate()) WaitForWake(-1);
    Sleep(30);
    done = true;
  }

 private:
  std::atomic<bool>& m_done;
};

inline bool WaitFor(const std::atomic<bool>& flag)
{
  return WaitUntil([&] { return bool(flag); });
}

}  // namespace tyn_test
