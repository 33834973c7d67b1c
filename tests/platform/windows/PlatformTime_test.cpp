// The platform half of the frame driver: the sync modes by swap interval and
// compositor, and the processor count.
#include "core/run/FrameDriver.h"
#include "core/display/FrameDriverInternal.h"
#include "core/base/Thread.h"
#include "platform/windows/base/PlatformState.h"
#include "render/GLFunctions.h"
#include "standin/system_testing.h"
#include "platform/seam/Threads.h"

#include <gtest/gtest.h>

namespace {

// The interval last passed to the recorded entry point; -1 means it has not been called since the
// last reset.
int g_interval = -1;
// Takes the place of the driver's swap interval function and returns 1, which reports success.
int APIENTRY RecordInterval(int interval)
{
  g_interval = interval;
  return 1;
}

// Saves the GL function table, the platform state and the pacing, which are global, and restores
// them after each test.
class SyncModes : public ::testing::Test {
 protected:
  void SetUp() override
  {
    savedGL = gl;
    savedPlatform = TYN::PlatformState();
    savedPacing = TYN::GetPacing();
    // SetVSync does nothing before GL is initialised, so the tests need this set although there is
    // no context.
    TYN::PlatformState().glInitialised = true;
    TYN::PlatformState().dwmAvailable = false;
    gl.SwapIntervalEXT = RecordInterval;
    g_interval = -1;
  }
  void TearDown() override
  {
    gl = savedGL;
    TYN::PlatformState() = savedPlatform;
    TYN::GetPacing() = savedPacing;
  }
  cGLFunctions savedGL;
  TYN::cPlatformState savedPlatform;
  TYN::cPacing savedPacing;
};

TEST_F(SyncModes, VsyncBySwapInterval)
{
  struct Case {
    const char* name;
    bool entryPoint;
    int interval;
    int expectedInterval;  // -1: not set
    bool vsync;
    int mode;
  };
  const Case cases[] = {
      {"on", true, 1, 1, true, 2},
      {"off", true, 0, 0, false, 0},
      {"every second frame", true, 2, 2, true, 2},
      {"without the entry point the limiter paces", false, 1, -1, false, 0},
  };
  for (const Case& c : cases) {
    // A null entry point is a driver without swap control: vsync stays off and the mode is 0 even
    // though 1 was asked for.
    gl.SwapIntervalEXT = c.entryPoint ? RecordInterval : nullptr;
    g_interval = -1;
    TYN::SetVSync(c.interval);
    EXPECT_EQ(g_interval, c.expectedInterval) << c.name;
    EXPECT_EQ(TYN::GetVSyncActive(), c.vsync) << c.name;
    EXPECT_EQ(TYN::GetSyncMode(), c.mode) << c.name;
  }
}

TEST_F(SyncModes, FrameRateLimitTurnsVsyncOffAndVsyncKeepsThePeriod)
{
  TYN::SetVSync(1);
  TYN::SetFrameRateLimit(30, 1);
  EXPECT_EQ(g_interval, 0);
  EXPECT_FALSE(TYN::GetVSyncActive());
  EXPECT_EQ(TYN::GetSyncMode(), 1);
  TYN::SetVSync(1);
  EXPECT_EQ(TYN::GetSyncMode(), 2);
  // The limit of 30 still sets the frame period, 1/30 s, while vsync does the pacing.
  EXPECT_FLOAT_EQ(TYN::GetFramePeriod(), 1.0f / 30);
}

TEST_F(SyncModes, NothingChangesBeforeTheContextOrWithoutACompositor)
{
  TYN::SetFrameRateLimit(60, 1);
  // Setting the limit has just switched the interval to 0, so the record is reset to show that
  // SetVSync makes no call.
  g_interval = -1;
  TYN::PlatformState().glInitialised = false;
  TYN::SetVSync(1);
  EXPECT_EQ(TYN::GetSyncMode(), 1);
  EXPECT_EQ(g_interval, -1);

  TYN::PlatformState().glInitialised = true;
  TYN::SetVSync(1);
  g_interval = -1;
  TYN::CompositionChanged();  // no compositor in the process
  EXPECT_EQ(g_interval, -1);
  EXPECT_EQ(TYN::GetSyncMode(), 2);
}

TEST(PlatformTime, ProcessorCountComesFromTheSystem)
{
  standin::SetProcessorCount(3);
  EXPECT_EQ(TYN::PlatformGetNumProcessors(), 3);
  standin::SetProcessorCount(0);
}

}  // namespace
