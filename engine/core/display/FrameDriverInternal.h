// Frame-driver state shared between the engine core and its platform half.
#pragma once

namespace TYN {

struct cPacing {
  // Seconds; 0 means no software limit.
  float framePeriod = 1.0f / 60.0f;
  // 0 sleep then spin, 1 spin only, 2 vsync (no software limit).
  int syncMode = 0;
  // Vsync was asked for and is in force.
  bool vsync = false;
};
cPacing& GetPacing();

// Deletes every notification file whose stored time has passed (no interval
// check; CheckNotificationFiles keeps the interval).
void ExpireNotificationFiles();

}  // namespace TYN
