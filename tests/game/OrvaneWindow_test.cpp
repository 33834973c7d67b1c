// The program as a whole under a real display: its one window, its size on
// the desktop (or the whole desktop, as the settings file asks), and its exit
// on Escape and on closing the window, and the end of its start when the
// write folder cannot be made. Each run is a process of its own, as the
// program is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/base/Folders.h"
#include "platform/windows/run/Entry.h"
#include "standin/testing.h"
#include "support/GameItems.h"
#include "support/PostedFrames.h"
#include "support/TestSupport.h"

namespace {

int g_boxes = 0;
std::string g_lastBox;
int CountBox(HWND, const char* text, const char* caption, UINT)
{
  std::fprintf(stderr, "box %s: %s\n", caption, text);
  ++g_boxes;
  g_lastBox = text;
  return IDOK;
}

// Puts the settings file into the write folder that the program will use.
void WriteSettings(const char* text)
{
  TYN::SetCompanyName("Kelvane");
  TYN::InitWriteFolder();
  std::ofstream(std::string(TYN::g_WriteFolder.GetStr()) + "config.txt") << text;
}

// Runs the program with a person's input waiting for its window, then checks
// the window it made. Exits 0 only when the program returned 0, showed no
// box and made the window it should: one of the start-up size, or one over
// the whole desktop.
void RunProgramWith(void (*input)(), bool wholeDesktop = false)
{
  // A program that does not end fails the test instead of hanging it. The
  // start shows the warning screen for some 550 frames, which on a busy
  // machine under a sanitizer take minutes.
  alarm(600);
  // The program's frames run on a clock that its frame limiter never waits
  // for: the same frames, drawn as fast as the machine draws them.
  TYN::SetClockSource(&tyn_test::kWaitlessClock);
  standin::SetMessageBoxHook(CountBox);
  // The windows of tests running beside it on the same screen take the
  // focus now and then; losing it releases every key, the Escape waiting
  // for the start-up's end among them.
  standin::IgnoreDisplayFocus(true);
  input();
  static wchar_t commandLine[] = L"";
  int result = wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
  if (result != 0) std::exit(11);
  if (g_boxes != 0) std::exit(12);

  HWND window = FindWindowW(L"OPENGLWINDOW", nullptr);
  if (!window) std::exit(13);
  wchar_t text[64];
  if (GetClassNameW(window, text, 64) == 0 || std::wstring(text) != L"OPENGLWINDOW") std::exit(14);
  if (GetWindowTextW(window, text, 64) == 0 || std::wstring(text) != L"Orvane") std::exit(15);
  // On the 1280 x 800 test desktop the 1024 x 768 window asked for is too
  // tall (720 at most) and shrinks to 960 x 720; over the whole desktop it
  // is the desktop's size.
  RECT desktop, client;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetClientRect(window, &client);
  if (desktop.right - desktop.left == 1280 && desktop.bottom - desktop.top == 800) {
    const int w = wholeDesktop ? 1280 : 960, h = wholeDesktop ? 800 : 720;
    if (client.right != w || client.bottom != h) std::exit(16);
  }
  DeleteGameItems();
  std::exit(0);
}

// The program, started with the input waiting, ends by itself with status 0.
void ExpectProgramEndsOn(void (*input)())
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunProgramWith(input), ::testing::ExitedWithCode(0), "");
}

void PressEscape() { standin::QueueKeyDown(VK_ESCAPE); }

TEST(OrvaneWindow, EscapeEndsTheProgram) { ExpectProgramEndsOn(PressEscape); }

TEST(OrvaneWindow, TheSettingsFileCanAskForTheWholeDesktop)
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WriteSettings("Fullscreen = 1\n");
        RunProgramWith(PressEscape, true);
      },
      ::testing::ExitedWithCode(0), "");
}

// The write folder's place is held by a file: the engine's start cannot make
// it and ends with one box naming it, before the game starts.
TEST(OrvaneWindow, AWriteFolderThatCannotBeMadeEndsTheStartWithItsMessage)
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(600);
        const std::string base = tyn_test::TempHome() + "/blocked";
        std::filesystem::create_directories(base);
        std::ofstream(base + "/TYNApps") << "x";
        setenv("XDG_DATA_HOME", base.c_str(), 1);
        standin::SetMessageBoxHook(CountBox);
        static wchar_t commandLine[] = L"";
        if (wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW) != 0) std::exit(11);
        if (g_boxes != 1) std::exit(12);
        if (g_lastBox != "Uncaught exception: \n\nFailed to create path \"" + base +
                             "/TYNApps/Kelvane\", the app may not have permission to create it") {
          std::exit(13);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OrvaneWindow, ClosingTheWindowEndsTheProgram)
{
  ExpectProgramEndsOn([] { standin::QueueCloseClick(); });
}

}  // namespace
