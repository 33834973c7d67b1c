// The Windows half of the display: the device size from the window's client
// rectangle.
#include <windows.h>

#include "platform/seam/Window.h"
#include "platform/windows/base/PlatformState.h"

namespace {
void (*g_pDeviceSizeSetter)(int width, int height) = nullptr;
}  // namespace

namespace TYN {

void PlatformSetDeviceSizeSetter(void (*setter)(int width, int height)) { g_pDeviceSizeSetter = setter; }

void PlatformUpdateDeviceSize()
{
  const cPlatformState& platform = PlatformState();
  if (!platform.glInitialised || !platform.window || !g_pDeviceSizeSetter) return;
  RECT client;
  if (!GetClientRect(platform.window, &client)) return;
  g_pDeviceSizeSetter(client.right - client.left, client.bottom - client.top);
}

}  // namespace TYN
