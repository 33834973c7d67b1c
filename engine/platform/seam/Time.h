// The system's clock: a counter and its frequency.
#pragma once

namespace TYN {

// Clock start: counter start value and frequency read; seconds := 0.
void PlatformStartTimer();
// Reads the counter into the start value again (the engine's time zero) and
// answers the reading, which seeds the random generator at start.
long long PlatformRestartTimer();
// Refreshes the seconds and milliseconds since start; answers the milliseconds.
int PlatformUpdateTime();
// The counter now in seconds, not relative to the start.
double PlatformGetRawTime();

}  // namespace TYN
