// Error and warning reports: the debugger output, the last error text, the
// two error modes and the message box of the platform.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/windows/base/PlatformState.h"
#include "standin/testing.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::LastError;

// These live at namespace scope because the hooks are free functions that cannot reach the
// fixture. They outlast a single test, so SetUp empties them first.
std::string g_output;
void CaptureOutput(const char* text) { g_output += text; }

struct Box {
  HWND owner;
  std::string text, caption;
  UINT type;
};
std::vector<Box> g_boxes;
// Copies both texts into strings, so a record stays readable after the caller's buffers are gone.
// It answers IDOK at once, as if the user had pressed the button.
int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
  g_boxes.push_back({owner, text, caption, type});
  return IDOK;
}

class ErrorTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_output.clear();
    g_boxes.clear();
    standin::SetDebugOutputHook(CaptureOutput);
    standin::SetMessageBoxHook(RecordBox);
  }
  void TearDown() override
  {
    // Detaches the recorders so that tests outside this fixture do not write into its globals.
    standin::SetDebugOutputHook(nullptr);
    standin::SetMessageBoxHook(nullptr);
  }
};

TEST_F(ErrorTest, ClearedLastErrorIsEmptyAndSilent)
{
  // Gives the clear something to remove; otherwise an already empty text would pass. The warning
  // writes a line of its own, so the output is emptied again before the call under test.
  TYN::ReportWarning(cString("Sprite 7 does not exist"));
  g_output.clear();
  TYN::ClearLastError();
  char* text = TYN::GetLastErrorText();
  EXPECT_EQ(text[0], '\0');
  // The caller owns the returned array, even when the text is empty.
  delete[] text;
  EXPECT_EQ(g_output, "");
}

TEST_F(ErrorTest, ModeOneReportsWriteOneLineAndKeepTheText)
{
  TYN::SetErrorMode(1);
  struct Case {
    const char* text;
    bool warning;
  } cases[] = {
      {"Failed to create object 0, ID must be greater than 0", false},
      {"", false},
      {"Sprite 7 does not exist", true},  // a warning after an error replaces it
      {"caf\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    g_output.clear();
    cString text(c.text);
    if (c.warning) TYN::ReportWarning(text);
    else EXPECT_NO_THROW(TYN::ReportError(text));
    // The prefix and the line feed are written even without a text: the "" case gives "    > \n"
    // and leaves an empty last error.
    EXPECT_EQ(g_output, std::string("    > ") + c.text + "\n") << c.text;
    EXPECT_EQ(LastError(), c.text);
  }
}

TEST_F(ErrorTest, ModeTwoThrowsOneAfterStoringTheText)
{
  ASSERT_EQ(TYN::GetErrorMode(), 2);  // the mode a process starts in
  try {
    TYN::ReportErrorText("WSAStartup failed");
    // Reached only if the report returns. FAIL leaves the test, so the checks after the catch run
    // only once the int was thrown.
    FAIL() << "no exception";
  } catch (int value) {
    EXPECT_EQ(value, 1);
  }
  EXPECT_EQ(LastError(), "WSAStartup failed");
  EXPECT_EQ(g_output, "    > WSAStartup failed\n");
  // Warnings never throw, whatever the mode.
  EXPECT_NO_THROW(TYN::ReportWarning(cString("Displayed Splash Screen")));
  EXPECT_EQ(LastError(), "Displayed Splash Screen");
}

TEST_F(ErrorTest, LastErrorIsReadWhole_WhileOtherThreadsReport)
{
  TYN::SetErrorMode(1);
  // Two texts that share no character and differ greatly in length, so a read that mixes them
  // matches neither.
  const std::string longText(5000, 'x');
  const std::string shortText = "y";
  std::atomic<bool> stop{false};
  std::atomic<int> reports[2] = {{0}, {0}};
  std::vector<std::thread> reporters;
  for (int t = 0; t < 2; ++t)
    reporters.emplace_back([&, t] {
      cString text((t == 0 ? longText : shortText).c_str());
      while (!stop.load()) {
        TYN::ReportWarning(text);
        ++reports[t];
      }
    });
  while (reports[0] == 0 || reports[1] == 0) std::this_thread::yield();
  // Both threads have reported at least once by now, so the last error must be one of the two
  // texts. Any other value counts as torn.
  int torn = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < end) {
    std::string seen = LastError();
    if (seen != longText && seen != shortText) ++torn;
  }
  // Must come before the joins, since the reporter loops end only on this flag.
  stop = true;
  for (auto& r : reporters) r.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(ErrorTest, ShowMessageBoxWithoutWindow)
{
  TYN::PlatformState().window = nullptr;
  TYN::ShowMessage("Your graphics card does not support one or more OpenGL features");
  // An assertion that stops the test, because the lines below index the first record.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].owner, nullptr);
  EXPECT_EQ(g_boxes[0].caption, "Message");
  EXPECT_EQ(g_boxes[0].text, "Your graphics card does not support one or more OpenGL features");
  EXPECT_EQ(g_boxes[0].type, UINT(MB_TOPMOST | MB_SETFOREGROUND));
}

}  // namespace
