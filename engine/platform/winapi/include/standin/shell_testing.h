// Test-only calls of the stand-in's ShellExecuteA.
#pragma once
#include <windows.h>

namespace standin {

// Receives every ShellExecuteA instead of starting a program; its result is
// the call's (null: the normal behaviour again).
typedef HINSTANCE (*ShellExecuteHook)(const char* operation, const char* file, const char* parameters);
void SetShellExecuteHook(ShellExecuteHook hook);

}  // namespace standin
