// The engine thread on the system's threads and events.
#include "core/base/Thread.h"

#include <gtest/gtest.h>

#include "core/base/thread_workers.h"

namespace {

using tyn_test::WaitFor;
using tyn_test::Worker;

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

}  // namespace
