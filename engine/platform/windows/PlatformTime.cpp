// The engine clock on the performance counter, the sleeps, and the buffer
// swap with its vsync.
#include "core/FrameDriver.h"
#include "core/FrameDriverInternal.h"
#include "core/Input.h"
#include "core/WindowMode.h"
#include "platform/windows/base/PlatformState.h"
#include "render/GLFunctions.h"
#include "render/Renderer.h"

#include <windows.h>

namespace TYN {

namespace {

long long SystemCounter()
{
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

long long SystemFrequency()
{
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

void SystemSleep(unsigned int milliseconds) { ::Sleep(milliseconds); }

const cClockSource kSystemClock = {SystemCounter, SystemFrequency, SystemSleep};
cClockSource g_clock = kSystemClock;

long long g_counterStart = 0;
long long g_frequency = 1;
double g_seconds = 0;
int g_milliseconds = 0;

}  // namespace

void SetClockSource(const cClockSource* source) { g_clock = source ? *source : kSystemClock; }

void PlatformStartTimer()
{
  PlatformRestartTimer();
  g_seconds = 0;
  g_milliseconds = 0;
}

long long PlatformRestartTimer()
{
  g_frequency = g_clock.ReadFrequency();
  if (g_frequency == 0) g_frequency = 1;
  g_counterStart = g_clock.ReadCounter();
  return g_counterStart;
}

int PlatformUpdateTime()
{
  long long elapsed = g_clock.ReadCounter() - g_counterStart;
  g_seconds = double(elapsed) / double(g_frequency);
  // Whole milliseconds without overflowing the 64-bit product.
  long long ms = (elapsed / g_frequency) * 1000 + (elapsed % g_frequency) * 1000 / g_frequency;
  g_milliseconds = int(ms);
  return g_milliseconds;
}

double GetTimeSinceStart() { return g_seconds; }

double PlatformGetRawTime() { return double(g_clock.ReadCounter()) / double(g_frequency); }

void Sleep(unsigned int milliseconds) { g_clock.Sleep(milliseconds); }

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
