// What the benchmark programs share: the engine started on a window of the
// measured size, and frame times taken in turns.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/Display.h"
#include "core/Engine.h"
#include "core/base/String.h"
#include "platform/windows/Entry.h"

namespace bench {

// The engine on a window of width x height with that virtual resolution;
// false, with the reason printed, when there is no such window.
inline bool StartEngine(int width, int height, const char* title)
{
  HWND window = CreateWin(GetModuleHandleW(nullptr), width, height, cString(title), 0, 0, 0);
  if (!window) {
    std::fprintf(stderr, "no window (is a display set?)\n");
    return false;
  }
  TYN::InitGL(window);
  if (TYN::GetDeviceWidth() != width || TYN::GetDeviceHeight() != height) {
    std::fprintf(stderr, "the window is %d x %d, not %d x %d\n", TYN::GetDeviceWidth(),
                 TYN::GetDeviceHeight(), width, height);
    return false;
  }
  TYN::SetVirtualResolution(width, height);
  return true;
}

inline double Seconds()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class Frame>
double FrameTime(Frame frame)
{
  const double start = Seconds();
  frame();
  return Seconds() - start;
}

inline double Median(std::vector<double> times)
{
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The median frame times of two ways to draw the same frame. After a warm-up
// of both, they are timed frame by frame in turns, each going first every
// other time, so that a busy machine slows both alike.
struct TurnTimes {
  double first, second;
};

template <class First, class Second>
TurnTimes TimeInTurns(int frames, int warmUp, First first, Second second)
{
  for (int i = 0; i < warmUp; ++i) {
    first();
    second();
  }
  std::vector<double> firstTimes, secondTimes;
  for (int i = 0; i < frames; ++i) {
    if (i % 2) firstTimes.push_back(FrameTime(first));
    secondTimes.push_back(FrameTime(second));
    if (i % 2 == 0) firstTimes.push_back(FrameTime(first));
  }
  return TurnTimes{Median(firstTimes), Median(secondTimes)};
}

}  // namespace bench
