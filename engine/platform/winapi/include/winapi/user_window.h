// Window style words, the virtual-screen metrics and the cursor display
// counter (user32), with the Windows names and values.
#pragma once
#include "winapi/base.h"

// GetWindowLongW / SetWindowLongW indexes.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// GetSystemMetrics: the rectangle spanning every monitor.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79

// The style (GWL_STYLE) or extended style (GWL_EXSTYLE) of a window; 0 and
// ERROR_INVALID_WINDOW_HANDLE for an unknown window.
LONG WINAPI GetWindowLongW(HWND window, int index);
// Replaces the word and answers the old one. A new style takes effect on the
// window's border and resizability at once. As for CreateWindowExW, a
// top-level window always keeps WS_CLIPSIBLINGS, and WS_EX_WINDOWEDGE
// follows the style: set with a caption, dialog or sizing frame, else clear.
LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);

// One step of the cursor display counter: up when show is TRUE, else down.
// The cursor is shown while the counter is 0 or more. Answers the new count.
int WINAPI ShowCursor(BOOL show);
