// The engine on a window of the stand-in, and the message boxes it shows, for
// tests that need a GL context or a started engine but do not drive the
// platform themselves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DesktopSizes.h"
#include "support/TestSupport.h"

namespace tyn_test {

// A 320 x 240 window with the engine's GL context current and the entry
// points loaded, made on the first call of a test program; false when there
// is none (no display, no context).
bool StartGL();
// An entry point of the current GL context that the engine's table `gl`
// does not hold; null when the driver lacks it.
void* GLEntryPoint(const char* name);

// The engine started (InitGL) in the game's window, made by CreateWin with
// this client size at the desktop's top left; false when no window could be
// made. StopEngine runs the engine's clean-up.
bool StartEngine(int width, int height);
void StopEngine();

// The desktop's size, which a window that CreateWin makes is shrunk to fit
// (ShrunkToDesktop).
Size DesktopSize();

// A fixture whose suite runs in the engine started in a width x height
// window (skipped without a display). A derived SetUp calls this one first
// and returns when it was skipped or failed.
template <int Width, int Height>
class StartedEngineTest : public ::testing::Test {
 public:
  // The window's client size: Width x Height, or on a desktop too small to
  // hold that, the largest of its aspect that it holds.
  static Size WindowSize() { return ShrunkToDesktop({Width, Height}, DesktopSize()); }

 protected:
  static constexpr int kWidth = Width, kHeight = Height;
  static void SetUpTestSuite()
  {
    if (HaveDisplay()) g_started = StartEngine(Width, Height);
  }
  static void TearDownTestSuite()
  {
    if (g_started) StopEngine();
    g_started = false;
  }
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(g_started);
  }
  static bool g_started;
};

template <int Width, int Height>
bool StartedEngineTest<Width, Height>::g_started = false;

// While caught, every message box is recorded instead of shown, and answers
// IDOK.
void CatchMessageBoxes(bool catching);
// The texts of the boxes caught so far (clear it as needed).
std::vector<std::string>& CaughtMessageBoxes();

// While on, the engine's debugger output is collected instead of printed.
void CaptureReports(bool on);
// Every report collected since the last call, one text each, without the
// indent that the debugger output gives it.
std::vector<std::string> TakeReports();

}  // namespace tyn_test
