// Test entry: every test program runs with its own fresh temporary folder
// (HOME and XDG_DATA_HOME on Linux, the per-user data folder on Windows,
// point into it), with dialogs that never wait for a person, and with the
// engine state that tests change put back before each test, so that the
// tests pass in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <process.h>

#include "support/WindowsHooks.h"
#else
#include <unistd.h>
#endif

#include "support/TestSupport.h"

namespace tyn_test {
void SetTempHome(const std::string& path);
}

namespace {

class StateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tyn_test::ResetState(); }
};

// A new folder of this run's own, with "/" separators; empty when none
// could be made.
std::string MakeTempFolder()
{
#ifdef _WIN32
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::string();
  const std::string prefix = "tyn_test_" + std::to_string(_getpid()) + "_";
  for (int n = 0; n < 100; ++n) {
    const std::filesystem::path folder = base / (prefix + std::to_string(n));
    if (std::filesystem::create_directory(folder, error)) return folder.generic_string();
  }
  return std::string();
#else
  char pattern[] = "/tmp/tyn_test_XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : std::string();
#endif
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string made = MakeTempFolder();
  const std::string home = !made.empty() ? made : std::filesystem::temp_directory_path().generic_string();
#ifndef _WIN32
  // The stand-in takes the per-user data folder from these, and keeps its
  // message boxes on standard error.
  std::string data = home + "/.local/share";
  std::filesystem::create_directories(data);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("TYN_HEADLESS", "1", 1);
  // No sound card is needed, and none plays: SDL's audio runs on its silent driver.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
  tyn_test::SetTempHome(home);
#ifdef _WIN32
  // The per-user data folder is the run's own here too (the support's
  // answer for it), so programs running side by side never share one.
  std::string local = home;
  for (char& c : local)
    if (c == '/') c = '\\';
  _putenv_s("LOCALAPPDATA", local.c_str());
  tyn_test::RedirectSystemCalls();
#endif

  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
  tyn_test::PrepareProgram();
  int result = RUN_ALL_TESTS();

  std::error_code ignored;
  if (!made.empty()) std::filesystem::remove_all(made, ignored);
  return result;
}
