// The platform half of error reporting: debugger output and message boxes.
#include <windows.h>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/windows/base/PlatformState.h"
#include "platform/seam/Messages.h"

namespace TYN {

void PlatformDebugOutput(const cString& text)
{
  OutputDebugStringA("    > ");
  OutputDebugStringA(text.GetStr());
  OutputDebugStringA("\n");
}

int PlatformMessage(const char* text)
{
  cPlatformState& platform = PlatformState();
  HWND window = platform.window;
  // The borderless full-desktop window would cover the box: minimise it while
  // the box is up.
  bool covering =
      platform.glInitialised && window && (DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_POPUP) != 0;
  if (covering) ShowWindow(window, SW_MINIMIZE);
  int result = MessageBoxA(window, text ? text : "", "Message", MB_TOPMOST | MB_SETFOREGROUND);
  if (covering) result = ShowWindow(window, SW_SHOWNORMAL);
  return result;
}

}  // namespace TYN
