// The Windows test programs' hold on message boxes and debugger output, the
// counterpart of the stand-in's hooks: the program's imports of MessageBoxA
// and OutputDebugStringA are pointed at the support's own functions. A box
// that no hook takes prints its caption and text on standard error and
// answers at once with its default button, as nobody is there to press one;
// output that no hook takes goes on to the system.
#pragma once

#include <windows.h>

namespace tyn_test {

typedef int (*MessageBoxHook)(HWND owner, const char* text, const char* caption, UINT type);
typedef void (*DebugOutputHook)(const char* text);

// Done once by the entry, before any test.
void RedirectSystemCalls();

void SetMessageBoxHook(MessageBoxHook hook);
void SetDebugOutputHook(DebugOutputHook hook);

}  // namespace tyn_test
