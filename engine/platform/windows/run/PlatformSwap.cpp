// The buffer swap with its vsync: the swap interval, or the desktop
// compositor's flush.
#include "core/display/FrameDriverInternal.h"
#include "core/input/Input.h"
#include "core/display/WindowMode.h"
#include "core/run/FrameDriver.h"
#include "platform/windows/base/PlatformState.h"
#include "render/GLFunctions.h"
#include "render/Renderer.h"

#include <windows.h>

namespace TYN {

void PlatformSwap()
{
  cPlatformState& platform = PlatformState();
  if (!platform.glInitialised) return;
  cRenderer::SwapGLBuffers();
  if (platform.dwmAvailable && GetPacing().vsync && PlatformCompositionEnabled()) PlatformDwmFlush();

  // A modifier released while the window had no focus is released in the
  // engine here.
  static const struct {
    int virtualKey;
    unsigned int engineKey;
  } kModifiers[] = {
      {VK_LSHIFT, 257},   {VK_RSHIFT, 258}, {VK_LCONTROL, 259},
      {VK_RCONTROL, 260}, {VK_LMENU, 261},  {VK_RMENU, 262},
  };
  for (const auto& modifier : kModifiers) {
    if ((GetAsyncKeyState(modifier.virtualKey) & 0x8000) == 0) KeyUp(modifier.engineKey);
  }
}

void SetVSync(int interval)
{
  cPlatformState& platform = PlatformState();
  if (!platform.glInitialised) return;
  cPacing& pacing = GetPacing();
  pacing.vsync = false;
  if (platform.dwmAvailable && !IsFullDesktop() && PlatformCompositionEnabled()) {
    // The compositor paces the frames through DwmFlush in PlatformSwap.
    pacing.vsync = interval > 0;
  } else if (gl.SwapIntervalEXT) {
    gl.SwapIntervalEXT(interval);
    pacing.vsync = interval > 0;
  }
  pacing.syncMode = pacing.vsync ? 2 : 0;
}

void CompositionChanged()
{
  cPlatformState& platform = PlatformState();
  if (!platform.glInitialised || !platform.dwmAvailable || !GetPacing().vsync) return;
  if (!gl.SwapIntervalEXT) return;
  gl.SwapIntervalEXT(PlatformCompositionEnabled() ? 0 : 1);
}

}  // namespace TYN
