// Calls of the Windows API stand-in that exist only for tests: they fake what
// a person or the system would do, and catch what the program shows.
#pragma once
#include <windows.h>

namespace standin {

// From the first call on, GetAsyncKeyState answers from these faked keys
// instead of the keyboard. Generic keys (VK_SHIFT, VK_CONTROL, VK_MENU) read
// as down while either of their left and right keys is down.
void SetAsyncKeyDown(int virtualKey, bool down);
// Releases every faked key and returns GetAsyncKeyState to the keyboard.
void ClearAsyncKeys();

// Receives every OutputDebugStringA text instead of standard error (null:
// standard error again).
typedef void (*DebugOutputHook)(const char* text);
void SetDebugOutputHook(DebugOutputHook hook);

// Receives every MessageBoxA instead of the box or standard error; its result
// is the box's result (null: the normal behaviour again).
typedef int (*MessageBoxHook)(HWND owner, const char* text, const char* caption, UINT type);
void SetMessageBoxHook(MessageBoxHook hook);

// A touch input handle holding these records, as WM_TOUCH carries in lParam.
HTOUCHINPUT CreateTouchInput(const TOUCHINPUT* inputs, UINT count);
// True while the handle has not been closed with CloseTouchInputHandle.
bool IsTouchInputOpen(HTOUCHINPUT touchInput);

// Throws away every posted message and a pending quit.
void ClearMessageQueue();

}  // namespace standin
