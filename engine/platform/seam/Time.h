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
// Seconds since start as of the last time update (no new reading).
double GetTimeSinceStart();

// Where the clock reads its time and where TYN::Sleep sleeps. The engine uses
// the system's performance counter and Sleep; a test may put a fake clock in
// their place.
struct cClockSource {
  long long (*ReadCounter)();
  long long (*ReadFrequency)();
  void (*Sleep)(unsigned int milliseconds);
};
// Null puts the system's clock back.
void SetClockSource(const cClockSource* source);

}  // namespace TYN
