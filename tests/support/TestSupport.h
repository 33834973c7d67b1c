// Shared helpers of the test programs.
#pragma once

#include <string>
#include <vector>

namespace tyn_test {

// The temporary folder that HOME and XDG_DATA_HOME point at for this run.
const std::string& TempHome();

// True when an X display is available for tests that need a real window.
bool HaveDisplay();

// While on, the engine's debugger output is collected instead of printed.
void CaptureReports(bool on);
// Every report collected since the last call, one text each, without the
// indent that the debugger output gives it.
std::vector<std::string> TakeReports();

}  // namespace tyn_test

// Skips the current test when there is no display to open a window on.
#define TYN_REQUIRE_DISPLAY()                                     \
  do {                                                            \
    if (!tyn_test::HaveDisplay()) GTEST_SKIP() << "no X display"; \
  } while (0)
