/*
 * Checks the frame driver's order of work, its pacing and its time commands without real waiting.
 * A fake clock replaces the system's, and the pass table is filled with lambdas that log their
 * names, so a test can call the driver and then compare the log, the sleeps asked for and the time
 * that went by. Clock, logs, passes and pacing are global, so the fixture resets them before a
 * test and puts pacing, passes and clock source back after it. The last test also writes real
 * files, dated by the system's time.
 */
#include "core/run/FrameDriver.h"
#include "core/display/FrameDriverInternal.h"
#include "core/base/File.h"
#include "core/base/Folders.h"

#include "scene2d/Sprite.h"
#include "platform/seam/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A clock in microseconds that moves only when read (1 us per read, so spins
// end) and when slept on.
struct FakeClock {
  // One tick is one microsecond, as Frequency gives 1000000 a second. Tests add to it directly to
  // let time pass between two driver calls.
  static long long g_now;
  static std::vector<unsigned> g_sleeps;
  static long long Read() { return ++g_now; }
  static long long Frequency() { return 1000000; }
  // Logs the request and moves on by exactly that long: Sleep(8) adds 8000 us, so a wait never
  // overshoots.
  static void Sleep(unsigned ms)
  {
    g_sleeps.push_back(ms);
    g_now += 1000LL * ms;
  }
};
long long FakeClock::g_now = 0;
std::vector<unsigned> FakeClock::g_sleeps;
const TYN::cClockSource kFakeClock = {FakeClock::Read, FakeClock::Frequency, FakeClock::Sleep};

// Kept at namespace scope because the recording lambdas capture nothing.
std::vector<std::string> g_calls;
std::vector<float> g_physicsSteps;

#define RECORD(name) [] { g_calls.push_back(name); }
#define RECORD_DT(name) [](float) { g_calls.push_back(name); }

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_calls.clear();
    g_physicsSteps.clear();
    FakeClock::g_now = 0;
    FakeClock::g_sleeps.clear();
    // The source is set before the timer starts, so that the start reading comes from the fake
    // clock and run time counts from about zero.
    TYN::SetClockSource(&kFakeClock);
    TYN::PlatformStartTimer();
    TYN::cFramePasses& p = TYN::FramePasses();
    // Filled by position, so each name has to stand in its own member's place. Physics also logs
    // the step it was given, which shows what time Update hands on.
    p = {RECORD("AnimatedImages"),
         [](float d) {
           g_calls.push_back("Physics");
           g_physicsSteps.push_back(d);
         },
         RECORD_DT("Sprites"),
         RECORD_DT("Particles2D"),
         RECORD_DT("Texts"),
         RECORD_DT("Skeletons2D"),
         RECORD("Advert"),
         RECORD("CameraMatrices"),
         RECORD_DT("Objects"),
         RECORD_DT("Particles3D"),
         RECORD("SpritesBack"),
         RECORD("ShadowMap"),
         RECORD("Draw3D"),
         RECORD("Splash"),
         RECORD("SpritesFront"),
         RECORD("VirtualControls"),
         RECORD("QueuedLines"),
         RECORD("PrintText"),
         RECORD("PhysicsDebug"),
         RECORD("AdvertSprite"),
         RECORD("TextEntry"),
         RECORD("ClearPrintBuffer"),
         RECORD("Input"),
         RECORD("Notifications"),
         RECORD("Music"),
         RECORD("Capture"),
         RECORD("BufferSwap"),
         RECORD("ClearScreen")};
    saved = TYN::GetPacing();
  }
  void TearDown() override
  {
    // Pacing outlives a test, so a limit left behind would hold the frames of later ones.
    TYN::GetPacing() = saved;
    TYN::ResetFramePasses();
    TYN::SetClockSource(nullptr);
  }
  // Time since the clock's start in microseconds.
  static long long Micros() { return FakeClock::g_now; }

  TYN::cPacing saved;
};

TEST_F(FrameDriverTest, OneFrameRunsEveryPassInOrder)
{
  // A limit of 0 gives a period of 0, so the swap at the frame's end has nothing to wait for.
  TYN::SetFrameRateLimit(0, 0);
  TYN::RunFrame();
  const std::vector<std::string> expected = {
      "AnimatedImages", "Physics",        "Sprites",      "Particles2D",      "Texts",       "Skeletons2D",
      "Advert",         "CameraMatrices", "Objects",      "Particles3D",      "SpritesBack", "ShadowMap",
      "Draw3D",         "Splash",         "SpritesFront", "VirtualControls",  "QueuedLines", "PrintText",
      "PhysicsDebug",   "AdvertSprite",   "TextEntry",    "ClearPrintBuffer", "Input",       "Notifications",
      "Music",          "Capture",        "BufferSwap",   "ClearScreen"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(FrameDriverTest, BackPassZeroesTheFrameStatisticsBeforeItDraws)
{
  // Leftovers of an earlier frame. The pass logs the counters as it finds them, so "0 0" proves
  // that they were zeroed before it ran and not after.
  TYN::pixelFillCount = 7;
  TYN::particleCount = 3;
  TYN::FramePasses().SpritesBack = [] {
    g_calls.push_back(std::to_string(TYN::pixelFillCount) + " " + std::to_string(TYN::particleCount));
    TYN::pixelFillCount += 50;
    TYN::particleCount += 2;
  };
  TYN::Render2DBack();
  EXPECT_EQ(g_calls, std::vector<std::string>{"0 0"});
  // What the front pass adds stays until the next back pass.
  TYN::Render2DFront();
  // 0 + 50 and 0 + 2 from the back pass: the front pass must not zero them again.
  EXPECT_EQ(TYN::pixelFillCount, 50u);
  EXPECT_EQ(TYN::particleCount, 2u);
}

TEST_F(FrameDriverTest, UpdateAdvancesByItsArgumentOrTheFrameTime)
{
  TYN::SetFrameRateLimit(0, 0);
  // The first swap only marks where the measured frame begins.
  TYN::Swap();
  FakeClock::g_now += 30000;
  TYN::Swap();  // a 30 ms frame
  TYN::Update(0.05f);
  // An argument of 0 selects the measured frame time, here 0.030 s and the few microseconds that
  // the clock's own reads add.
  TYN::Update(0);
  ASSERT_EQ(g_physicsSteps.size(), 2u);
  EXPECT_FLOAT_EQ(g_physicsSteps[0], 0.05f);
  EXPECT_NEAR(g_physicsSteps[1], 0.030f, 0.0001f);
}

TEST_F(FrameDriverTest, FrameLimiterSleepsThenSpinsToThePeriod)
{
  struct Case {
    const char* name;
    int syncMode;
    float fps;
    int workMs;  // time the frame took before its swap
    std::vector<unsigned> sleeps;
    double endMs;  // time of the frame's end after the previous end
  };
  // About 16.667 ms.
  const double period = 1000.0 * (1.0f / 60.0f);
  // With 5 ms of work 11.67 ms remain; less the 3 ms kept for spinning that is 8.67, so the sleep
  // is 8 whole milliseconds. With 14 ms of work only 2.67 ms remain and no sleep is asked for.
  const Case cases[] = {
      {"mode 0 sleeps to 3 ms before the end", 0, 60, 5, {8}, period},
      {"mode 0 only spins when 3 ms or less remain", 0, 60, 14, {}, period},
      {"mode 1 never sleeps", 1, 60, 5, {}, period},
      {"a late frame is not held", 0, 60, 20, {}, 20},
      {"fps of 0.5 or less: no limit", 0, 0.5f, 5, {}, 5},
  };
  for (const Case& c : cases) {
    TYN::SetFrameRateLimit(c.fps, c.syncMode);
    TYN::Swap();
    long long frameStart = Micros();
    // The swap that starts the frame may have slept as well; only the sleeps of the measured one
    // count.
    FakeClock::g_sleeps.clear();
    FakeClock::g_now += 1000LL * c.workMs;
    TYN::Swap();
    double endMs = (Micros() - frameStart) / 1000.0;
    EXPECT_EQ(FakeClock::g_sleeps, c.sleeps) << c.name;
    EXPECT_GE(endMs, c.endMs) << c.name;
    // The slack of 0.1 ms is worth 100 clock reads, enough for the last steps of a spin.
    EXPECT_LT(endMs, c.endMs + 0.1) << c.name;
  }
}

TEST_F(FrameDriverTest, VsyncModeDoesNoSoftwareLimiting)
{
  TYN::SetFrameRateLimit(60, 0);
  // Written straight into the pacing, after the call that sets the limit, because the flag of
  // SetFrameRateLimit selects mode 0 or 1 in these tests.
  TYN::GetPacing().syncMode = 2;
  TYN::Swap();
  long long frameStart = Micros();
  FakeClock::g_now += 2000;
  TYN::Swap();
  EXPECT_TRUE(FakeClock::g_sleeps.empty());
  // The 60 fps limit would have held the frame to 16.67 ms; it ends right after its 2 ms of work.
  EXPECT_LT(Micros() - frameStart, 2100);
}

TEST_F(FrameDriverTest, FrameTimeIsHeldToAtMostAFifthOfASecond)
{
  TYN::SetFrameRateLimit(0, 0);
  // 500 ms is cut to 0.2 s, 200 ms sits on the bound, and shorter frames pass unchanged.
  const std::pair<int, float> cases[] = {{500, 0.2f}, {200, 0.2f}, {150, 0.15f}, {10, 0.01f}};
  for (auto [ms, expected] : cases) {
    TYN::Swap();
    FakeClock::g_now += 1000LL * ms;
    TYN::Swap();
    EXPECT_NEAR(TYN::GetFrameTime(), expected, 0.0001f) << ms;
    // No tolerance here: the clock's extra microseconds must not carry the 200 ms frame over the
    // bound.
    EXPECT_LE(TYN::GetFrameTime(), 0.2f);
  }
}

TEST_F(FrameDriverTest, FrameRateLimitSettings)
{
  struct Case {
    float fps;
    int flag;
    float period;
    int mode;
  };
  // Rates of 0.5 or less, negative ones too, mean no limit and a period of 0, while 0.51 already
  // gives about 1.96 s. The flag counts as zero or not zero: 7 gives mode 1. Both are settled
  // apart, so -3 with flag 1 still sets the mode.
  const Case cases[] = {
      {60, 0, 1.0f / 60, 0}, {30, 7, 1.0f / 30, 1}, {0.5f, 0, 0, 0}, {-3, 1, 0, 1}, {0.51f, 0, 1 / 0.51f, 0}};
  for (const Case& c : cases) {
    TYN::SetFrameRateLimit(c.fps, c.flag);
    EXPECT_FLOAT_EQ(TYN::GetFramePeriod(), c.period) << c.fps;
    EXPECT_EQ(TYN::GetSyncMode(), c.mode) << c.fps;
    EXPECT_FALSE(TYN::GetVSyncActive());
  }
}

TEST_F(FrameDriverTest, TimeCommandsReadTheClock)
{
  FakeClock::g_now = 2500700;  // 2.5007 s after the start
  // 2500.7 ms and 2.5007 s are cut to whole numbers, not rounded.
  EXPECT_EQ(TYN::GetMilliseconds(), 2500);
  EXPECT_EQ(TYN::GetSeconds(), 2);
  EXPECT_NEAR(TYN::GetRunTime(), 2.5007f, 0.00001f);
  EXPECT_NEAR(TYN::PlatformGetRawTime(), 2.5007, 0.00001);
  // Unix time comes from the system and not from the fake clock, hence the allowance of two
  // seconds.
  EXPECT_NEAR(double(TYN::GetUnixTime()), double(time(nullptr)), 2.0);
  // The clock's zero moves to the restart reading.
  long long restart = TYN::PlatformRestartTimer();
  EXPECT_EQ(restart, FakeClock::g_now);
  EXPECT_EQ(TYN::GetMilliseconds(), 0);
}

TEST_F(FrameDriverTest, SplashSpriteSurvivesOneFrontPass)
{
  TYN::ResetFramePasses();
  TYN::cFramePasses& p = TYN::FramePasses();
  // Keeps the driver's own splash pass and empties the rest of the table. The other front passes
  // then get lambdas that do nothing, so the splash pass is the only one at work.
  auto splash = p.Splash;
  p = {};
  p.Splash = splash;
  p.SpritesFront = p.VirtualControls = p.QueuedLines = p.PrintText = p.PhysicsDebug = p.AdvertSprite =
      p.TextEntry = [] {};
  TYN::SetSplashSprite(new cSprite());
  // The pending mark spares the sprite for one front pass; the next one removes it.
  TYN::SetSplashPending(true);
  TYN::Render2DFront();
  EXPECT_NE(TYN::GetSplashSprite(), nullptr);
  TYN::Render2DFront();
  EXPECT_EQ(TYN::GetSplashSprite(), nullptr);
}

// Writes the file that the check looks for, holding the time it is due. A unixTime of -1 leaves
// the file empty. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
void WriteNotification(int n, int unixTime)
{
  cString path;
  path.Format("/tyn_notification_%d", n);
  cFile file;
  ASSERT_TRUE(file.OpenToWrite(path.GetStr()));
  if (unixTime != -1) file.WriteInteger(unixTime);
}

bool NotificationExists(int n)
{
  cString path;
  path.Format("/tyn_notification_%d", n);
  return TYN::WriteFileExists(path.GetStr());
}

TEST_F(FrameDriverTest, ExpiredNotificationFilesAreDeletedEveryFiveSeconds)
{
  TYN::SetCompanyName("Kelvane");
  TYN::PlatformCreateWriteFolder();
  const int now = TYN::GetUnixTime();
  WriteNotification(7, now - 10);    // passed: deleted
  WriteNotification(8, now + 3600);  // to come: kept
  WriteNotification(100, now - 1);   // the last one examined
  WriteNotification(101, now - 1);   // beyond the range: never examined
  WriteNotification(10, -1);         // empty: reads as 0, deleted

  // The first check runs at once (the last check counts as 5 s before start).
  TYN::PlatformUpdateTime();
  TYN::CheckNotificationFiles();
  EXPECT_FALSE(NotificationExists(7));
  EXPECT_TRUE(NotificationExists(8));
  EXPECT_FALSE(NotificationExists(100));
  EXPECT_TRUE(NotificationExists(101));
  EXPECT_FALSE(NotificationExists(10));

  // Later checks wait five seconds.
  WriteNotification(9, now - 10);
  // 4.9 s after the first check the expired file must still be there.
  FakeClock::g_now += 4900000;
  TYN::PlatformUpdateTime();
  TYN::CheckNotificationFiles();
  EXPECT_TRUE(NotificationExists(9));
  // Now 5.1 s after the first check. The call at 4.9 s must not have restarted the wait, or this
  // one would come too early as well.
  FakeClock::g_now += 200000;
  TYN::PlatformUpdateTime();
  TYN::CheckNotificationFiles();
  EXPECT_FALSE(NotificationExists(9));
}

}  // namespace
