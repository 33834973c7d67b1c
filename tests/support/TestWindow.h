// A plain test window with its own DC, on the default window procedure.
#pragma once

#include <windows.h>

namespace tyn_test {

// Registers the class (once per name; a second registration just fails) and
// creates a window of that class at (0, 0) with the given size.
inline HWND MakeTestWindow(const wchar_t* className, const wchar_t* title, DWORD style, int width, int height)
{
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, className, title, style, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Destroys a window the test made when it goes out of scope, so that no
// later test meets its messages.
struct OwnedWindow {
  HWND handle;
  explicit OwnedWindow(HWND window) : handle(window) {}
  ~OwnedWindow()
  {
    if (handle) DestroyWindow(handle);
  }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
};

// True when the program runs under Wine, for what Wine does not offer.
inline bool UnderWine()
{
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace tyn_test
