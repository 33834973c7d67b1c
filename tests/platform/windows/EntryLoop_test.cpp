// wWinMain's start-up, message loop and shut-down against the real message
// queue, with the engine's calls and the application hooks faked. There is no
// display here, so the window is not created and the engine gets null.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "core/face/App.h"
#include "platform/windows/run/Entry.h"
#include "standin/testing.h"

namespace {

enum class Throw { None, InInitGL, InBegin, InLoop, Untyped };

struct LoopCase {
  const char* name;
  std::vector<int> loopResults;  // what App::Loop answers, pass by pass
  Throw thrown;
  int capturingPasses;         // passes in which an image capture is active
  bool quitQueuedBefore;       // WM_QUIT posted between two messages before start
  bool quitPostedByFirstLoop;  // the first App::Loop posts a message and a quit
  std::vector<std::string> calls;
  const char* box;  // the text of the one box shown, or null
};

struct RunLog {
  const LoopCase* c = nullptr;
  size_t loops = 0;
  int capturing = 0;
  std::vector<std::string> calls;
  std::vector<std::string> boxes;
} g_run;

int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
  g_run.calls.push_back("box");
  EXPECT_EQ(owner, nullptr);
  EXPECT_STREQ(caption, "Error");
  EXPECT_EQ(type, UINT(MB_OK));
  g_run.boxes.push_back(text);
  return IDOK;
}

void Fail(Throw where)
{
  if (g_run.c->thrown != where) return;
  TYN::ReportErrorText("Failed to open rp.pck");  // mode 2: stored, then throws
}

}  // namespace

void App::Begin()
{
  g_run.calls.push_back("Begin");
  Fail(Throw::InBegin);
  if (g_run.c->thrown == Throw::Untyped) {
    TYN::ReportWarning(cString(""));
    throw std::runtime_error("not an engine error");
  }
}

int App::Loop()
{
  g_run.calls.push_back("Loop");
  size_t pass = g_run.loops++;
  if (pass == 1) Fail(Throw::InLoop);
  if (pass == 0 && g_run.c->quitPostedByFirstLoop) {
    PostMessageW(nullptr, WM_USER + 1, 0, 0);
    PostQuitMessage(0);
  }
  return pass < g_run.c->loopResults.size() ? g_run.c->loopResults[pass] : 1;
}

void App::End() { g_run.calls.push_back("End"); }

namespace {

const LoopCase kCases[] = {
    {"LoopTwoGoesOnOnlyOneQuits",
     {0, 2, 0, 1},
     Throw::None,
     0,
     false,
     false,
     {"InitGL(null)", "Begin", "Loop", "Loop", "Loop", "Loop", "End", "CleanUp"},
     nullptr},
    {"ThrowInBeginShowsOneBoxAndNoLoop",
     {0},
     Throw::InBegin,
     0,
     false,
     false,
     {"InitGL(null)", "Begin", "box", "End", "CleanUp"},
     "Uncaught exception: \n\nFailed to open rp.pck"},
    {"ThrowInInitGLSkipsTheApplication",
     {0},
     Throw::InInitGL,
     0,
     false,
     false,
     {"InitGL(null)", "box", "End", "CleanUp"},
     "Uncaught exception: \n\nFailed to open rp.pck"},
    {"ThrowInLoopEndsTheLoop",
     {0, 0, 0},
     Throw::InLoop,
     0,
     false,
     false,
     {"InitGL(null)", "Begin", "Loop", "Loop", "box", "End", "CleanUp"},
     "Uncaught exception: \n\nFailed to open rp.pck"},
    {"AnyExceptionTypeIsCaught",
     {0},
     Throw::Untyped,
     0,
     false,
     false,
     {"InitGL(null)", "Begin", "box", "End", "CleanUp"},
     "Uncaught exception: \n\n"},
    {"CaptureSleepsInsteadOfLooping",
     {1},
     Throw::None,
     2,
     false,
     false,
     {"InitGL(null)", "Begin", "Sleep(10)", "Sleep(10)", "Loop", "End", "CleanUp"},
     nullptr},
    {"QuitInTheMiddleOfTheDrain",
     {0},
     Throw::None,
     0,
     true,
     false,
     {"InitGL(null)", "Begin", "End", "CleanUp"},
     nullptr},
    {"QuitPostedDuringAPass",
     {0, 0},
     Throw::None,
     0,
     false,
     true,
     {"InitGL(null)", "Begin", "Loop", "End", "CleanUp"},
     nullptr},
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class EntryLoop : public ::testing::TestWithParam<LoopCase> {
 protected:
  void SetUp() override
  {
    // No display: the stand-in cannot open windows. The focus that the
    // display moves between the windows of earlier tests is not this
    // program's doing, and queues nothing here.
    standin::HideDisplay(true);
    m_ignoredFocus = standin::IgnoreDisplayFocus(true);
    g_run = RunLog();
    g_run.c = &GetParam();
    g_run.capturing = GetParam().capturingPasses;
    standin::ClearMessageQueue();
    standin::SetMessageBoxHook(RecordBox);
    cEntryCalls& calls = EntryCalls();
    calls.InitGL = [](HWND window) {
      g_run.calls.push_back(window ? "InitGL(window)" : "InitGL(null)");
      Fail(Throw::InInitGL);
    };
    calls.CleanUp = [] { g_run.calls.push_back("CleanUp"); };
    calls.IsCapturingImage = [] { return g_run.capturing-- > 0; };
    calls.Sleep = [](unsigned int ms) { g_run.calls.push_back("Sleep(" + std::to_string(ms) + ")"); };
  }
  void TearDown() override
  {
    ResetEntryCalls();
    standin::IgnoreDisplayFocus(m_ignoredFocus);
    standin::HideDisplay(false);
    standin::SetMessageBoxHook(nullptr);
    standin::ClearMessageQueue();
  }

  bool m_ignoredFocus = false;
};

TEST_P(EntryLoop, RunsTheHooksInOrder)
{
  const LoopCase& c = GetParam();
  if (c.quitQueuedBefore) {
    PostMessageW(nullptr, WM_USER + 1, 0, 0);
    PostMessageW(nullptr, WM_QUIT, 0, 0);
    PostMessageW(nullptr, WM_USER + 2, 0, 0);
  }
  static wchar_t commandLine[] = L"ignored";
  EXPECT_EQ(wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW), 0);
  EXPECT_EQ(g_run.calls, c.calls);
  if (c.box) {
    ASSERT_EQ(g_run.boxes.size(), 1u);
    EXPECT_EQ(g_run.boxes[0], c.box);
  } else {
    EXPECT_TRUE(g_run.boxes.empty());
  }
  EXPECT_STREQ(TYN::g_CompanyName.GetStr(), "Kelvane");

  MSG msg;
  if (c.quitQueuedBefore) {
    // The message behind the quit is still queued; the one before it was taken.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
  }
  // Nothing else is queued. A window that other tests keep may be waiting
  // for its paint, which is not a queued message.
  const bool before = PeekMessageW(&msg, nullptr, 0, WM_PAINT - 1, PM_REMOVE);
  EXPECT_FALSE(before) << "message 0x" << std::hex << msg.message;
  const bool after = PeekMessageW(&msg, nullptr, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE);
  EXPECT_FALSE(after) << "message 0x" << std::hex << msg.message;
}

INSTANTIATE_TEST_SUITE_P(WinMain, EntryLoop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
