#include <windows.h>

namespace {
struct HINSTANCE__ g_programModule;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name)
{
  if (name == nullptr) return &g_programModule;
  return nullptr;
}
