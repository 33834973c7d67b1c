// The engine thread where the stand-in holds back or refuses new threads
// and catches the debugger output.
#include "core/base/Thread.h"

#include <windows.h>
#include "standin/system_testing.h"
#include "standin/testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/base/thread_workers.h"

namespace {

using tyn_test::Lingering;
using tyn_test::WaitFor;
using tyn_test::Worker;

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
