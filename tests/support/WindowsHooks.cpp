#include "support/WindowsHooks.h"

#include <atomic>
#include <cstdio>

// The program's import table entries, which every call of the two functions
// goes through.
extern "C" decltype(&MessageBoxA) __imp_MessageBoxA;
extern "C" decltype(&OutputDebugStringA) __imp_OutputDebugStringA;

namespace tyn_test {

namespace {

std::atomic<MessageBoxHook> g_boxHook{nullptr};
std::atomic<DebugOutputHook> g_debugHook{nullptr};
decltype(&OutputDebugStringA) g_systemDebugOutput = nullptr;

int WINAPI TestMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
  if (!text) text = "";
  if (!caption) caption = "Error";
  if (MessageBoxHook hook = g_boxHook.load()) return hook(owner, text, caption, type);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

void WINAPI TestDebugOutput(LPCSTR text)
{
  if (!text) return;
  if (DebugOutputHook hook = g_debugHook.load()) {
    hook(text);
    return;
  }
  g_systemDebugOutput(text);
}

// Points an import table entry at another function and returns the one it
// held.
template <typename Function>
Function Redirect(Function* entry, Function replacement)
{
  DWORD protection = 0;
  VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
  Function original = *entry;
  *entry = replacement;
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return original;
}

}  // namespace

void RedirectSystemCalls()
{
  if (g_systemDebugOutput) return;
  Redirect(&__imp_MessageBoxA, &TestMessageBox);
  g_systemDebugOutput = Redirect(&__imp_OutputDebugStringA, &TestDebugOutput);
}

void SetMessageBoxHook(MessageBoxHook hook) { g_boxHook.store(hook); }
void SetDebugOutputHook(DebugOutputHook hook) { g_debugHook.store(hook); }

}  // namespace tyn_test
