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

// Called by the thread that follows a shown box's window, in the middle of
// each round of its work: once the box has been asked for, between its
// handling of what the display sent and its requests' flush (null: none).
typedef void (*BoxWatchHook)();
void SetBoxWatchHook(BoxWatchHook hook);

// A touch input handle holding these records, as WM_TOUCH carries in lParam.
HTOUCHINPUT CreateTouchInput(const TOUCHINPUT* inputs, UINT count);
// True while the handle has not been closed with CloseTouchInputHandle.
bool IsTouchInputOpen(HTOUCHINPUT touchInput);

// While on, the display's focus changes post no WM_ACTIVATE, as for a program
// that keeps the focus; messages posted by the program still arrive. Answers
// the setting before.
bool IgnoreDisplayFocus(bool ignore);

// While hidden, the program runs as on a machine without a display: no
// window can be made, and the display sends nothing (what it reports of the
// windows made before comes once it shows again).
void HideDisplay(bool hidden);

// How many of the program's requests the display has answered with an
// error; each is told on standard error, and the program goes on.
int DisplayErrors();
// Waits until the display has answered every request of the program's
// windows so far: what it reports of them is then there for the next
// PeekMessageW.
void WaitForDisplay();

// Throws away every posted message and a pending quit.
void ClearMessageQueue();

// Input that a person gives the program, queued as the system queues it for
// the program's main window (the first window made; it need not exist yet,
// as the input waits for it): a key going down, and a click on the window's
// close button.
void QueueKeyDown(int virtualKey);
void QueueCloseClick();
// The client area resized as a person or the window manager resizes it, not
// by the program's calls: its messages come through the queue as the display
// reports the change.
void ResizeFromOutside(HWND window, int width, int height);

// Whether the mouse cursor shows over the program's windows (the display
// counter of ShowCursor is 0 or more).
bool IsCursorShown();

}  // namespace standin
