// Shared helpers of the test programs.
#pragma once

#include <string>

namespace tyn_test {

// The temporary folder that HOME and XDG_DATA_HOME point at for this run.
const std::string& TempHome();

// True when an X display is available for tests that need a real window.
bool HaveDisplay();

// The engine's last error or warning text ("" when none was reported).
std::string LastError();

// Puts the engine state that tests change back to how a test program starts
// it; runs before every test. A program of the foundation resets the
// foundation's part, any other program the engine's as well.
void ResetState();
// The foundation's part: no last error, error mode 2.
void ResetFoundationState();

}  // namespace tyn_test

// Skips the current test when there is no display to open a window on.
#define TYN_REQUIRE_DISPLAY()                                     \
  do {                                                            \
    if (!tyn_test::HaveDisplay()) GTEST_SKIP() << "no X display"; \
  } while (0)
