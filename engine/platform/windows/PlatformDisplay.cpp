// The Windows half of the display: the device size from the window's client
// rectangle.
#include <windows.h>

#include "core/Display.h"
#include "platform/windows/base/PlatformState.h"

namespace TYN {

void PlatformUpdateDeviceSize()
{
  const cPlatformState& platform = PlatformState();
  if (!platform.glInitialised || !platform.window) return;
  RECT client;
  if (!GetClientRect(platform.window, &client)) return;
  SetDeviceSize(client.right - client.left, client.bottom - client.top);
}

}  // namespace TYN
