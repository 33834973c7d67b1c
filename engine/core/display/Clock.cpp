// The engine clock's state and the time commands.
#include "core/display/Clock.h"

#include "core/display/FrameDriverInternal.h"
#include "core/base/MathCommands.h"

#include <ctime>

namespace TYN {

namespace {

// Keeps the pacing record and the frame time, which other code sets through GetPacing and
// SetFrameTime; the run time is read from the platform, with PlatformUpdateTime called before
// GetTimeSinceStart.
cPacing g_pacing;
float g_frameTime = 0.016f;

}  // namespace

unsigned int pixelFillCount = 0;
unsigned int particleCount = 0;

cPacing& GetPacing() { return g_pacing; }

float GetFrameTime() { return g_frameTime; }
void SetFrameTime(float seconds) { g_frameTime = seconds; }

float GetRunTime()
{
  PlatformUpdateTime();
  return float(GetTimeSinceStart());
}

int GetSeconds()
{
  PlatformUpdateTime();
  return Floor(float(GetTimeSinceStart()));
}

int GetMilliseconds() { return PlatformUpdateTime(); }

int GetUnixTime()
{
  // The count is held in 64 bits and clamped, so from January 2038 the answer stays at 2147483647
  // instead of wrapping to a negative number.
  long long now = static_cast<long long>(std::time(nullptr));
  if (now > 2147483647LL) return 2147483647;
  if (now < -2147483647LL) return -2147483647;
  return int(now);
}

int GetSyncMode() { return g_pacing.syncMode; }
float GetFramePeriod() { return g_pacing.framePeriod; }
bool GetVSyncActive() { return g_pacing.vsync; }

}  // namespace TYN
