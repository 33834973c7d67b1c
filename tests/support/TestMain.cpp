// Test entry: every test program runs with HOME and XDG_DATA_HOME in a fresh
// temporary folder, with dialogs that never wait for a person, and with the
// engine state that tests change put back before each test, so that the
// tests pass in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/TestSupport.h"

namespace tyn_test {
void SetTempHome(const std::string& path);
}

namespace {

class StateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tyn_test::ResetState(); }
};

}  // namespace

int main(int argc, char** argv)
{
  char pattern[] = "/tmp/tyn_test_XXXXXX";
  const char* dir = mkdtemp(pattern);
  std::string home = dir ? dir : "/tmp";
  std::string data = home + "/.local/share";
  std::filesystem::create_directories(data);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("TYN_HEADLESS", "1", 1);
  // No sound card is needed, and none plays: SDL's audio runs on its silent driver.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  tyn_test::SetTempHome(home);

  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
  int result = RUN_ALL_TESTS();

  std::error_code ignored;
  if (dir) std::filesystem::remove_all(home, ignored);
  return result;
}
