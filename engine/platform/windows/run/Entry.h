// The program's entry and its one top-level window: wWinMain creates the
// window, starts the engine, runs the application hooks from a non-blocking
// message loop and shuts the engine down; WndProc turns window messages into
// the engine's input, display, vsync, music and capture events.
#pragma once

#include <windows.h>

class cString;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand);

// Registers the window class and creates the window: a client area of width x
// height (shrunk with its aspect kept to fit the desktop), at x, y (-1
// centres on that axis), or a borderless window over the whole desktop when
// fullscreen is not 0. The title is not used. Null when creation fails.
HWND CreateWin(HINSTANCE instance, int width, int height, const cString& title, int x, int y, int fullscreen);

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Raise the engine's extra key codes of a key event: left and right Shift,
// Ctrl and Alt (257 to 262), the main keyboard's digits (263 to 272) and the
// keypad digits (48 to 57).
void TranslateKeyDown(WPARAM virtualKey);
void TranslateKeyUp(WPARAM virtualKey);

// Finds the touch entry points of user32 on the first call.
void LoadTouchFunctions();

// --- seam for tests ---

// The engine calls that wWinMain makes around the application. They are the
// engine's own; a test may point them elsewhere and put them back with
// ResetEntryCalls().
struct cEntryCalls {
  void (*InitGL)(HWND window);
  void (*CleanUp)();
  bool (*IsCapturingImage)();
  void (*Sleep)(unsigned int milliseconds);
};
cEntryCalls& EntryCalls();
void ResetEntryCalls();
