// The idle frame's measure, shared by idle_bench and its minimal SDL2
// program: the processor time of the whole process (every thread, the GL
// driver's among them) per frame.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace idle {

inline double ProcessSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// After a warm-up of a tenth of the frames, the frames run in blocks of 20;
// answers the median of the blocks' processor time per frame, in ms.
template <class Frame>
double MedianProcessMs(int frames, Frame frame)
{
  constexpr int kBlock = 20;
  for (int i = 0; i < frames / 10; ++i) frame();
  std::vector<double> blocks;
  for (int done = 0; done + kBlock <= frames; done += kBlock) {
    const double start = ProcessSeconds();
    for (int i = 0; i < kBlock; ++i) frame();
    blocks.push_back((ProcessSeconds() - start) * 1000 / kBlock);
  }
  if (blocks.empty()) return 0;
  std::sort(blocks.begin(), blocks.end());
  return blocks[blocks.size() / 2];
}

}  // namespace idle
