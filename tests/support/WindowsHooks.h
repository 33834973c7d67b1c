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

// Points an import table entry of the program at another function and
// returns the one it held.
template <typename Function>
Function RedirectImport(Function* entry, Function replacement)
{
  DWORD protection = 0;
  VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
  Function original = *entry;
  *entry = replacement;
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return original;
}

// While on, every GL context made from then on shares its objects with the
// others, in a group that a context of the support's own keeps until the
// program ends (part of the engine's test support).
void KeepObjectsAcrossContexts(bool keep);

}  // namespace tyn_test
