// The physics benchmark's scene on Debian's own Box2D 2.4.1 (libbox2d),
// for physics_bench to compare the engine's world with. Prints the median
// seconds of the runs.
//
//   physics_stock_bench [runs]      (default 3)
#include <cstdio>
#include <cstdlib>

#include "PyramidScene.h"

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("%.6f\n", pyramids::Median(runs));
  return 0;
}
