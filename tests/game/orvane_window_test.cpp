// The program as a whole under a real display: its one window, its size on
// the desktop (or the whole desktop, as the settings file asks), and its exit
// on Escape and on closing the window. Each run is a process of its own, as
// the program is.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/base/Folders.h"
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

// The client size that a 1024 x 768 request gets on a desktop of dw x dh.
void ExpectedClient(int dw, int dh, int* w, int* h)
{
  float maxW = float(dw - 15), maxH = float(dh - 80);
  *w = 1024;
  *h = 768;
  if (1024.0f / 768.0f > maxW / maxH) {
    if (*w > maxW) *h = int(maxW / 1024.0f * 768.0f), *w = int(maxW);
  } else if (*h > maxH) {
    *w = int(maxH / 768.0f * 1024.0f), *h = int(maxH);
  }
}

// Puts the settings file into the write folder that the program will use.
void WriteSettings(const char* text)
{
  TYN::SetCompanyName("Kelvane");
  TYN::InitWriteFolder();
  std::ofstream(std::string(TYN::g_WriteFolder.GetStr()) + "config.txt") << text;
}

// Runs the program with one SDL event waiting for its window, then checks
// the window it made. Exits 0 only when the program returned 0, showed no
// box and made the window it should: one of the start-up size, or one over
// the whole desktop.
void RunProgramWith(SDL_Event event, bool wholeDesktop = false)
{
  alarm(60);  // a program that does not end fails the test instead of hanging it
  standin::SetMessageBoxHook(CountBox);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::exit(10);
  SDL_PushEvent(&event);  // no window id yet: it goes to the program's main window
  static wchar_t commandLine[] = L"";
  int result = wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
  if (result != 0) std::exit(11);
  if (g_boxes != 0) std::exit(12);

  HWND window = FindWindowW(L"OPENGLWINDOW", nullptr);
  if (!window) std::exit(13);
  wchar_t text[64];
  if (GetClassNameW(window, text, 64) == 0 || std::wstring(text) != L"OPENGLWINDOW") std::exit(14);
  if (GetWindowTextW(window, text, 64) == 0 || std::wstring(text) != L"Orvane") std::exit(15);
  RECT desktop, client;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetClientRect(window, &client);
  int w, h;
  ExpectedClient(desktop.right - desktop.left, desktop.bottom - desktop.top, &w, &h);
  if (wholeDesktop) w = desktop.right - desktop.left, h = desktop.bottom - desktop.top;
  if (client.right != w || client.bottom != h) std::exit(16);
  if (!wholeDesktop && desktop.right - desktop.left == 1280 && desktop.bottom - desktop.top == 800 &&
      (client.right != 960 || client.bottom != 720))
    std::exit(17);
  std::exit(0);
}

// The program, started with the event waiting, ends by itself with status 0.
void ExpectProgramEndsOn(const SDL_Event& event)
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunProgramWith(event), ::testing::ExitedWithCode(0), "");
}

SDL_Event EscapeKey()
{
  SDL_Event escape = {};
  escape.type = SDL_KEYDOWN;
  escape.key.state = SDL_PRESSED;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  escape.key.keysym.sym = SDLK_ESCAPE;
  return escape;
}

TEST(OrvaneWindow, EscapeEndsTheProgram) { ExpectProgramEndsOn(EscapeKey()); }

TEST(OrvaneWindow, TheSettingsFileCanAskForTheWholeDesktop)
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WriteSettings("Fullscreen = 1\n");
        RunProgramWith(EscapeKey(), true);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OrvaneWindow, ClosingTheWindowEndsTheProgram)
{
  SDL_Event close = {};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ExpectProgramEndsOn(close);
}

}  // namespace
