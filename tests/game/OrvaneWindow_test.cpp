// The program as a whole under a real display: its one window, its size on
// the desktop, and its exit on Escape and on closing the window. Each run is
// a process of its own, as the program is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/windows/Entry.h"
#include "standin/testing.h"
#include "support/TestSupport.h"

namespace {

int g_boxes = 0;
int CountBox(HWND, const char* text, const char* caption, UINT)
{
  std::fprintf(stderr, "box %s: %s\n", caption, text);
  ++g_boxes;
  return IDOK;
}

// Runs the program with a person's input waiting for its window, then checks
// the window it made. Exits 0 only when the program returned 0, showed no
// box and made the window it should.
void RunProgramWith(void (*input)())
{
  alarm(60);  // a program that does not end fails the test instead of hanging it
  standin::SetMessageBoxHook(CountBox);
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
  // The 1024 x 768 window asked for is too tall for the 1280 x 800 test
  // desktop (720 at most): it shrinks to 960 x 720.
  RECT desktop, client;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetClientRect(window, &client);
  if (desktop.right - desktop.left == 1280 && desktop.bottom - desktop.top == 800 &&
      (client.right != 960 || client.bottom != 720))
    std::exit(16);
  std::exit(0);
}

// The program, started with the input waiting, ends by itself with status 0.
void ExpectProgramEndsOn(void (*input)())
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunProgramWith(input), ::testing::ExitedWithCode(0), "");
}

TEST(OrvaneWindow, EscapeEndsTheProgram)
{
  ExpectProgramEndsOn([] { standin::QueueKeyDown(VK_ESCAPE); });
}

TEST(OrvaneWindow, ClosingTheWindowEndsTheProgram)
{
  ExpectProgramEndsOn([] { standin::QueueCloseClick(); });
}

}  // namespace
