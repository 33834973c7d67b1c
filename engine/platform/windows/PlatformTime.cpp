// The engine clock on the performance counter, and the sleeps.
#include "platform/seam/Time.h"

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
// A copy of the table, so the source given to SetClockSource need not outlive that call.
cClockSource g_clock = kSystemClock;

long long g_counterStart = 0;
// Stays 1 until a restart reads the real frequency, so a division before that is still defined.
long long g_frequency = 1;
double g_seconds = 0;
int g_milliseconds = 0;

}  // namespace

// Null brings back the system clock. The start count and frequency still belong to the old source
// until PlatformRestartTimer reads them anew.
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
  // With a frequency of 10,000,000 and 25,000,000 counts elapsed, this gives 2.5 seconds; below, 2
  // * 1000 + 5,000,000 * 1000 / 10,000,000 gives 2500 milliseconds.
  g_seconds = double(elapsed) / double(g_frequency);
  // Whole milliseconds without overflowing the 64-bit product.
  long long ms = (elapsed / g_frequency) * 1000 + (elapsed % g_frequency) * 1000 / g_frequency;
  g_milliseconds = int(ms);
  return g_milliseconds;
}

double GetTimeSinceStart() { return g_seconds; }

// Counts from the counter's own zero, not from g_counterStart, so a restart does not set it back.
double PlatformGetRawTime() { return double(g_clock.ReadCounter()) / double(g_frequency); }

void Sleep(unsigned int milliseconds) { g_clock.Sleep(milliseconds); }

}  // namespace TYN
