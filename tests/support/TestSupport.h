// Shared helpers of the test programs.
#pragma once

#include <chrono>
#include <string>
#include <thread>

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
// Sets up what lasts for the whole program, once, before the first test: an
// engine's program keeps its GL objects in one group across contexts.
void PrepareProgram();

// Waits for a state that another thread brings about: polls done() until it
// answers true. False only once a minute has passed, which a hang alone
// takes, however busy the machine.
template <typename Done>
bool WaitUntil(Done done)
{
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tyn_test

// Skips the current test when there is no display to open a window on.
#define TYN_REQUIRE_DISPLAY()                                     \
  do {                                                            \
    if (!tyn_test::HaveDisplay()) GTEST_SKIP() << "no X display"; \
  } while (0)
