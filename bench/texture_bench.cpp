// texture_bench [runs]: the texture generator call by call as the game
// drives it: the sky from 16 x 16 to 2048 x 2048 with its stars placed after
// the fifth and sixth levels and then written as an image memblock, and a
// planet texture from 8 x 8 to 1024 x 1024 and written, each run on the same
// two generators, reset between runs, as the game keeps its sky's and its
// planets' generators. Prints each one's total and its slowest call (the
// median over the runs), in time passed and in the processor time of the
// thread (what a machine busy with other work leaves out), with the page
// faults of the run; then the same of the first run, whose memory is new to
// the program. Fails when a call takes 4 ms or more or the sky takes 0.8 s or
// more of the thread's time (the medians). No window needed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BenchSupport.h"
#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/world/procgen/TextureGenerator.h"

namespace {

struct Cost {
  double total = 0, slowest = 0;        // time passed
  double cpuTotal = 0, cpuSlowest = 0;  // the thread's time
  double faults = 0;                    // the thread's page faults
  int calls = 0;
};

template <class Step>
void Time(Cost& cost, Step step)
{
  const double start = bench::Seconds(), cpuStart = bench::ThreadSeconds(), faults = bench::ThreadFaults();
  step();
  const double took = bench::Seconds() - start, cpu = bench::ThreadSeconds() - cpuStart;
  cost.faults += bench::ThreadFaults() - faults;
  cost.total += took;
  cost.slowest = std::max(cost.slowest, took);
  cost.cpuTotal += cpu;
  cost.cpuSlowest = std::max(cost.cpuSlowest, cpu);
  ++cost.calls;
}

// Refines to the height, halving the amplitude after each level; after
// each completed level, the level's stars (none when starFactor is 0).
void Refine(TextureGenerator& g, int32_t height, int32_t starFactor, Cost& cost)
{
  int32_t amplitude = 255, pass = 0;
  while (g.height < height) {
    Time(cost, [&] {
      if (!g.Refine(g, amplitude)) return;
      if (amplitude > 2) amplitude /= 2;
      if (starFactor > 0 && (pass == 4 || pass == 5)) {
        for (int32_t s = 0; s < pass * starFactor; ++s) {
          const int32_t x = int32_t(TYN::RandomRange(0, unsigned(g.width - 1)));
          const int32_t y = int32_t(TYN::RandomRange(0, unsigned(g.height - 1)));
          const int32_t v = TYN::RandomRangeMT(0, 255);
          g.cells[size_t(x) + size_t(g.width) * size_t(y)] = {v, v, v};
        }
      }
      if (starFactor > 0) starFactor += 60;
      ++pass;
    });
  }
}

void Write(TextureGenerator& g, Cost& cost)
{
  g.progress = 0;
  g.memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  bool done = false;
  while (!done) Time(cost, [&] { done = WriteImageMemblock(g, g.memblock); });
  g_Assets.GiveBack(kIdMemblock, g.memblock);
  g.memblock = 0;
}

Cost Sky(TextureGenerator& g)
{
  TYN::SetRandomSeed(11);
  TYN::SetRandomSeedMT(11);
  g.Reset();
  g.Resize(16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = x >= 2 && x <= 14 && y >= 2 && y <= 14;
      g.cells[size_t(x + 16 * y)] = {-int32_t(TYN::RandomRange(inside ? 100 : 255, inside ? 255 : 300)),
                                     -int32_t(TYN::RandomRange(inside ? 100 : 255, inside ? 255 : 300)),
                                     -int32_t(TYN::RandomRange(inside ? 0 : 200, inside ? 200 : 300))};
    }
  }
  Cost cost;
  Refine(g, g.targetHeight, 1000, cost);
  Write(g, cost);
  return cost;
}

Cost Planet(TextureGenerator& g)
{
  TYN::SetRandomSeedMT(3);
  g.Reset();
  g.Resize(8, 8);
  for (TextureCell& c : g.cells) c = {5, 5, 5};
  Cost cost;
  Refine(g, 1024, 0, cost);
  Write(g, cost);
  return cost;
}

}  // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<Cost> skies, planets;
  TextureGenerator sky, planet;
  for (int run = 0; run < runs; ++run) {
    skies.push_back(Sky(sky));
    planets.push_back(Planet(planet));
  }
  // The median of one figure over the runs.
  auto median = [](const std::vector<Cost>& costs, double Cost::*figure) {
    std::vector<double> values;
    for (const Cost& c : costs) values.push_back(c.*figure);
    return bench::Median(values);
  };
  bool ok = true;
  for (const auto& [name, costs] :
       {std::make_pair("sky     16 -> 2048", skies), std::make_pair("planet   8 -> 1024", planets)}) {
    const double cpuTotal = median(costs, &Cost::cpuTotal), cpuSlowest = median(costs, &Cost::cpuSlowest);
    std::printf(
        "%s: %4d calls, total %7.1f ms (thread %7.1f ms), slowest call %6.2f ms (thread %5.2f ms), "
        "%6.0f page faults\n",
        name, costs[0].calls, median(costs, &Cost::total) * 1e3, cpuTotal * 1e3,
        median(costs, &Cost::slowest) * 1e3, cpuSlowest * 1e3, median(costs, &Cost::faults));
    const Cost& first = costs[0];
    std::printf(
        "  first run:         total %7.1f ms (thread %7.1f ms), slowest call %6.2f ms (thread %5.2f ms), "
        "%6.0f page faults\n",
        first.total * 1e3, first.cpuTotal * 1e3, first.slowest * 1e3, first.cpuSlowest * 1e3, first.faults);
    if (cpuSlowest >= 0.004) {
      std::printf("FAIL: a call took 4 ms or more\n");
      ok = false;
    }
    if (costs.data() == skies.data() && cpuTotal >= 0.8) {
      std::printf("FAIL: the sky took 0.8 s or more\n");
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
