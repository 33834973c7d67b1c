// What the benchmark programs share: the engine started on a window of the
// measured size, and frame times taken in turns.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "Turns.h"
#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/String.h"
#include "platform/windows/run/Entry.h"
#include "render/GLFunctions.h"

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

template <class Frame>
double FrameTime(Frame frame)
{
  const double start = Seconds();
  frame();
  return Seconds() - start;
}

// The median, mean and slowest of frame times.
struct FrameSummary {
  double median, mean, worst;
};

inline FrameSummary Summarise(const std::vector<double>& times)
{
  double sum = 0, worst = 0;
  for (double t : times) {
    sum += t;
    if (t > worst) worst = t;
  }
  return FrameSummary{Median(times), sum / double(times.size()), worst};
}

// The calling thread's processor time in seconds.
inline double ThreadSeconds()
{
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  auto ticks = [](const FILETIME& t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime); };
  return (ticks(kernel) + ticks(user)) * 1e-7;
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
#endif
}

// The page faults that the calling thread has taken (none counted on
// Windows): each first touch of a page of memory new to the program.
inline double ThreadFaults()
{
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_minflt + usage.ru_majflt);
#endif
}

// One way to draw a frame: its submission, which issues the frame's GL work
// and stops before the swap (no glFinish of its own).
struct Side {
  const char* name;
  std::function<void()> submit;
};

// A side's medians: the whole frame (submission and the GL work finished)
// in time passed, and the submission alone in the thread's processor time.
struct SideTimes {
  double frame = 0, submission = 0;
};

// The frame of one side, timed: GL finishes what came before, then the
// clocks start; the submission's processor time stops before the glFinish
// that ends the frame.
inline SideTimes TimeSide(const Side& side)
{
  gl.Finish();
  const double start = Seconds(), startCpu = ThreadSeconds();
  side.submit();
  const double submitted = ThreadSeconds();
  gl.Finish();
  return SideTimes{Seconds() - start, submitted - startCpu};
}

// The median times of several ways to draw the same frame. After a warm-up
// of each, they are timed frame by frame in turns, the order turning by one
// each frame, so that a busy machine slows them alike.
inline std::vector<SideTimes> TimeSidesInTurns(int frames, int warmUp, const std::vector<Side>& sides)
{
  const size_t n = sides.size();
  for (int i = 0; i < warmUp; ++i) {
    for (const Side& side : sides) TimeSide(side);
  }
  std::vector<std::vector<double>> frameTimes(n), submitTimes(n);
  InTurns(frames, n, [&](int, size_t s) {
    const SideTimes t = TimeSide(sides[s]);
    frameTimes[s].push_back(t.frame);
    submitTimes[s].push_back(t.submission);
  });
  std::vector<SideTimes> medians(n);
  for (size_t s = 0; s < n; ++s) medians[s] = SideTimes{Median(frameTimes[s]), Median(submitTimes[s])};
  return medians;
}

// Prints the two rows of one measurement of three sides (the first against
// the other two): frame times, then submission times, in ms, with the
// first side's ratios to each other side.
inline void PrintSideRows(int count, const std::vector<SideTimes>& t)
{
  std::printf("%8d %-18s %11.3f %11.3f %11.3f %11.3f %11.3f\n", count, "frame", t[0].frame * 1000,
              t[1].frame * 1000, t[2].frame * 1000, t[0].frame / t[1].frame, t[0].frame / t[2].frame);
  std::printf("%8s %-18s %11.3f %11.3f %11.3f %11.3f %11.3f\n", "", "submission (CPU)",
              t[0].submission * 1000, t[1].submission * 1000, t[2].submission * 1000,
              t[0].submission / t[1].submission, t[0].submission / t[2].submission);
}

}  // namespace bench
