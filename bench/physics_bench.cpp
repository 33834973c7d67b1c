// Physics benchmark: 200 separate pyramids of 55 boxes stepped 300 times
// with the engine's world, with one island worker per processor and with
// none (one processor), against Debian's own Box2D 2.4.1 stepping the same
// scene (physics_stock_bench, run from this program's folder, since the two
// libraries cannot share a program). The three sides run in turns, one run
// of each a round, the order turning by one each round, so that a busy
// machine slows them alike.
//
// Prints the median time of each and the ratios stock / engine, then a line
// that says whether it passes. Exits 1 when the engine's world is slower
// than the stock one with one processor, or less than 1.6 times faster with
// eight processors or more.
//
//   physics_bench [runs]      (default 3 runs of each)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PyramidScene.h"
#include "Subprogram.h"
#include "Turns.h"
#include "core/base/Thread.h"
#include "standin/system_testing.h"

namespace {

constexpr double kLimitOne = 1.0;
constexpr double kLimitEight = 1.6;

// One run of the stock program, or a negative number when it did not run.
double StockSeconds(const char* self)
{
  return bench::RunForNumber(bench::FolderOf(self), "physics_stock_bench", "1");
}

// One run of the engine's world as on that many processors (0: the
// machine's).
double EngineSeconds(unsigned processors, int* workers)
{
  standin::SetProcessorCount(processors);
  TYN::ForgetNumProcessors();
  {
    b2World probe(b2Vec2(0, -10));
    *workers = probe.GetWorkerCount();
  }
  const double seconds = pyramids::Run();
  standin::SetProcessorCount(0);
  TYN::ForgetNumProcessors();
  return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("%d pyramids of %d boxes, %d steps, median of %d runs of each side in turns\n",
              pyramids::kPyramids, pyramids::kRows * (pyramids::kRows + 1) / 2, pyramids::kSteps, runs);
  int workers = 0, none = 0;
  bool stockRan = true;
  const std::vector<double> medians = bench::MediansInTurns(
      runs, {[&](int) {
               const double seconds = StockSeconds(argv[0]);
               stockRan = stockRan && seconds > 0;
               return seconds;
             },
             [&](int) { return EngineSeconds(0, &workers); }, [&](int) { return EngineSeconds(1, &none); }});
  if (!stockRan) {
    std::fprintf(stderr, "physics_stock_bench did not run\n");
    return 1;
  }
  const double stock = medians[0], all = medians[1], one = medians[2];
  std::printf("  Debian's libbox2d 2.4.1:        %8.3f s\n", stock);
  std::printf("  engine's world, %2d workers:     %8.3f s   stock / engine %.2f\n", workers, all,
              stock / all);
  std::printf("  engine's world, one processor:  %8.3f s   stock / engine %.2f\n", one, stock / one);

  const int processors = TYN::GetNumProcessors();
  const bool eight = processors >= 8;
  const bool ok = stock / one >= kLimitOne && (!eight || stock / all >= kLimitEight);
  std::printf("%s: the engine's world is%s at least as fast as the stock one with one processor",
              ok ? "PASS" : "FAIL", ok ? "" : " not");
  if (eight) std::printf(" and %.1f times as fast with its %d workers\n", kLimitEight, workers);
  else std::printf(" (%d processors: the goal for eight or more not measured)\n", processors);
  return ok ? 0 : 1;
}
