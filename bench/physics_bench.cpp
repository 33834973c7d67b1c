// Physics benchmark: 200 separate pyramids of 55 boxes stepped 300 times
// with the engine's world, with one island worker per processor and with
// none (one processor), against Debian's own Box2D 2.4.1 stepping the same
// scene (physics_stock_bench, run from this program's folder, since the two
// libraries cannot share a program).
//
// Prints the median time of each and the ratios stock / engine. Exits 1 when
// the engine's world is slower than the stock one with one processor, or
// less than 1.6 times faster with eight processors or more.
//
//   physics_bench [runs]      (default 3 runs of each)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PyramidScene.h"
#include "Subprogram.h"
#include "core/base/Thread.h"
#include "standin/system_testing.h"

namespace {

constexpr double kLimitOne = 1.0;
constexpr double kLimitEight = 1.6;

// The stock program's median, or a negative number when it did not run.
double StockSeconds(const char* self, int runs)
{
  return bench::RunForNumber(bench::FolderOf(self), "physics_stock_bench", std::to_string(runs));
}

double EngineSeconds(unsigned processors, int runs, int* workers)
{
  standin::SetProcessorCount(processors);
  TYN::ForgetNumProcessors();
  {
    b2World probe(b2Vec2(0, -10));
    *workers = probe.GetWorkerCount();
  }
  const double seconds = pyramids::Median(runs);
  standin::SetProcessorCount(0);
  TYN::ForgetNumProcessors();
  return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("%d pyramids of %d boxes, %d steps, median of %d runs\n", pyramids::kPyramids,
              pyramids::kRows * (pyramids::kRows + 1) / 2, pyramids::kSteps, runs);
  const double stock = StockSeconds(argv[0], runs);
  if (stock <= 0) {
    std::fprintf(stderr, "physics_stock_bench did not run\n");
    return 1;
  }
  std::printf("  Debian's libbox2d 2.4.1:        %8.3f s\n", stock);

  const int processors = TYN::GetNumProcessors();
  int workers = 0;
  const double all = EngineSeconds(0, runs, &workers);
  std::printf("  engine's world, %2d workers:     %8.3f s   stock / engine %.2f\n", workers, all,
              stock / all);
  int none = 0;
  const double one = EngineSeconds(1, runs, &none);
  std::printf("  engine's world, one processor:  %8.3f s   stock / engine %.2f\n", one, stock / one);

  bool fail = false;
  if (stock / one < kLimitOne) {
    std::printf("FAIL: with one processor the engine's world is slower than the stock one\n");
    fail = true;
  }
  if (processors >= 8 && stock / all < kLimitEight) {
    std::printf("FAIL: with %d processors the engine's world is less than %.1f times faster\n", processors,
                kLimitEight);
    fail = true;
  }
  return fail ? 1 : 0;
}
