// Touch input: windows registered for touch receive WM_TOUCH, whose lParam is
// a handle to the touch records of that message until it is closed. Also the
// "USER32.dll" module, through which the engine finds the touch entry points.
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "module_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorInvalidParameter = 87;

struct TouchInputs {
  std::mutex lock;
  std::map<UINT_PTR, std::vector<TOUCHINPUT>> open;
  UINT_PTR next = 1;
};

TouchInputs& Inputs()
{
  static TouchInputs inputs;
  return inputs;
}

}  // namespace

BOOL WINAPI RegisterTouchWindow(HWND window, ULONG flags)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  w->touchRegistered = true;
  w->touchFlags = flags;
  return TRUE;
}

BOOL WINAPI IsTouchWindow(HWND window, ULONG* flags)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w || !w->touchRegistered) return FALSE;
  if (flags) *flags = w->touchFlags;
  return TRUE;
}

BOOL WINAPI GetTouchInputInfo(HTOUCHINPUT touchInput, UINT count, PTOUCHINPUT inputs, int size)
{
  if (size != int(sizeof(TOUCHINPUT)) || inputs == nullptr || count == 0) {
    SetLastError(kErrorInvalidParameter);
    return FALSE;
  }
  TouchInputs& t = Inputs();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.open.find(UINT_PTR(touchInput));
  if (it == t.open.end()) {
    SetLastError(kErrorInvalidHandle);
    return FALSE;
  }
  // A handle of no records has no storage to copy from.
  size_t n = it->second.size() < count ? it->second.size() : count;
  if (n > 0) std::memcpy(inputs, it->second.data(), n * sizeof(TOUCHINPUT));
  return TRUE;
}

BOOL WINAPI CloseTouchInputHandle(HTOUCHINPUT touchInput)
{
  TouchInputs& t = Inputs();
  std::lock_guard<std::mutex> hold(t.lock);
  if (t.open.erase(UINT_PTR(touchInput)) == 0) {
    SetLastError(kErrorInvalidHandle);
    return FALSE;
  }
  return TRUE;
}

namespace standin {

HTOUCHINPUT CreateTouchInput(const TOUCHINPUT* inputs, UINT count)
{
  TouchInputs& t = Inputs();
  std::lock_guard<std::mutex> hold(t.lock);
  UINT_PTR id = t.next++;
  t.open[id].assign(inputs, inputs + count);
  return reinterpret_cast<HTOUCHINPUT>(id);
}

bool IsTouchInputOpen(HTOUCHINPUT touchInput)
{
  TouchInputs& t = Inputs();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.open.count(UINT_PTR(touchInput)) != 0;
}

}  // namespace standin

// user32 is an import of every program, so it is in the process from the start.
WINAPI_REGISTER_MODULE(user32, "USER32.dll", true,
                       {{"RegisterTouchWindow", winapi::Export(&RegisterTouchWindow)},
                        {"IsTouchWindow", winapi::Export(&IsTouchWindow)},
                        {"GetTouchInputInfo", winapi::Export(&GetTouchInputInfo)},
                        {"CloseTouchInputHandle", winapi::Export(&CloseTouchInputHandle)}})
