// Shared helpers of the test programs.
#pragma once

#include <string>

namespace tyn_test {

// The temporary folder that HOME and XDG_DATA_HOME point at for this run.
const std::string& TempHome();

// True when an X display is available for tests that need a real window.
bool HaveDisplay();

// True when the program runs under Wine, for what Wine does not offer.
bool UnderWine();

}  // namespace tyn_test

// Skips the current test when there is no display to open a window on.
#define TYN_REQUIRE_DISPLAY()                                     \
  do {                                                            \
    if (!tyn_test::HaveDisplay()) GTEST_SKIP() << "no X display"; \
  } while (0)
