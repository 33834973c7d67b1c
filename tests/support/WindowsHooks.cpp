#include "support/WindowsHooks.h"

#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>

#include "support/TestSupport.h"

// The program's import table entries, which every call of the functions
// goes through.
extern "C" decltype(&MessageBoxA) __imp_MessageBoxA;
extern "C" decltype(&OutputDebugStringA) __imp_OutputDebugStringA;
extern "C" decltype(&SHGetFolderPathW) __imp_SHGetFolderPathW;

namespace tyn_test {

namespace {

std::atomic<MessageBoxHook> g_boxHook{nullptr};
std::atomic<DebugOutputHook> g_debugHook{nullptr};
decltype(&OutputDebugStringA) g_systemDebugOutput = nullptr;
decltype(&SHGetFolderPathW) g_systemFolderPath = nullptr;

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

// The per-user data folder is the run's own temporary folder, so that
// programs running side by side (the parts of one program among them) never
// share a write folder; other folders are the system's.
HRESULT WINAPI TestFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR out)
{
  const std::string& home = TempHome();
  if ((folder & ~CSIDL_FLAG_MASK) != CSIDL_LOCAL_APPDATA || home.empty() || !out)
    return g_systemFolderPath(owner, folder, token, flags, out);
  const int length = MultiByteToWideChar(CP_UTF8, 0, home.c_str(), -1, out, MAX_PATH);
  if (length <= 0) return E_FAIL;
  size_t end = std::wcslen(out);
  for (size_t i = 0; i < end; ++i)
    if (out[i] == L'/') out[i] = L'\\';
  while (end > 3 && out[end - 1] == L'\\') out[--end] = 0;
  return S_OK;
}

}  // namespace

void RedirectSystemCalls()
{
  if (g_systemDebugOutput) return;
  RedirectImport(&__imp_MessageBoxA, &TestMessageBox);
  g_systemDebugOutput = RedirectImport(&__imp_OutputDebugStringA, &TestDebugOutput);
  g_systemFolderPath = RedirectImport(&__imp_SHGetFolderPathW, &TestFolderPath);
}

void SetMessageBoxHook(MessageBoxHook hook) { g_boxHook.store(hook); }
void SetDebugOutputHook(DebugOutputHook hook) { g_debugHook.store(hook); }

}  // namespace tyn_test
