#include "core/base/Thread.h"

#include <windows.h>
#include "standin/system_testing.h"
#include "standin/testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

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

bool WaitFor(const std::atomic<bool>& flag)
{
  for (int i = 0; i < 1000 && !flag; ++i) Sleep(2);
  return flag;
}

TEST(TYNThread, StartWakeStopJoin)
{
  Worker worker;
  EXPECT_FALSE(worker.IsRunning());
  worker.Start();
  EXPECT_TRUE(worker.IsRunning());
  ASSERT_TRUE(WaitFor(worker.inside));
  worker.Start();  // while running: nothing
  worker.Stop();
  worker.Join();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_TRUE(worker.finished);
  EXPECT_EQ(worker.runs, 1);
  EXPECT_GE(worker.wakes, 1);

  // Started again after it ended: a new thread on the same object.
  worker.finished = false;
  worker.inside = false;
  worker.Start();
  ASSERT_TRUE(WaitFor(worker.inside));
  worker.Stop();
  worker.Join();
  EXPECT_EQ(worker.runs, 2);
  EXPECT_TRUE(worker.finished);
}

TEST(TYNThread, StopBeforeStartIsForgottenByStart)
{
  Worker worker;
  worker.Stop();
  worker.Start();
  ASSERT_TRUE(WaitFor(worker.inside));
  EXPECT_EQ(worker.runs, 1);
}

TEST(TYNThread, StopBeforeTheThreadRunsSkipsRun)
{
  Worker worker;
  standin::HoldNewThreads(true);
  worker.Start();
  worker.Stop();
  standin::HoldNewThreads(false);
  worker.Join();
  EXPECT_EQ(worker.runs, 0);
  EXPECT_FALSE(worker.IsRunning());
}

TEST(TYNThread, FailedStartLeavesItIdleForAnotherTry)
{
  Worker worker;
  standin::FailThreadStarts(1);
  worker.Start();
  EXPECT_FALSE(worker.IsRunning());
  worker.Start();
  EXPECT_TRUE(worker.IsRunning());
  ASSERT_TRUE(WaitFor(worker.inside));
  EXPECT_EQ(worker.runs, 1);
}

std::string g_debugOutput;
void CaptureDebugOutput(const char* text) { g_debugOutput += text; }

TEST(TYNThread, DestructorStopsAndWaitsForRun)
{
  g_debugOutput.clear();
  standin::SetDebugOutputHook(CaptureDebugOutput);
  std::atomic<bool> done{false};
  {
    Lingering thread(done);
    thread.Start();
    ASSERT_TRUE(WaitFor(thread.inside));
  }
  EXPECT_TRUE(done);

  // Never started: nothing to wait for.
  std::atomic<bool> never{false};
  {
    Lingering idle(never);
  }
  EXPECT_FALSE(never);
  standin::SetDebugOutputHook(nullptr);
  EXPECT_EQ(g_debugOutput, "");  // neither destructor warns
}

}  // namespace
