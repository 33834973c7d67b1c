/*
 * Grows the night sky from a small random grid and writes it into a memblock, a bounded piece per
 * call. Start() seeds the random streams and the grid, then Step() is called repeatedly: stage 0
 * doubles the grid and adds stars, stage 1 writes the pixels, and at stage 2 it does nothing more.
 */
#include "game/world/procgen/Sky.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/MathCommands.h"
#include "game/assets/Assets.h"

namespace {

constexpr int32_t kSkyStartSize = 16;
constexpr int32_t kStarFactorStart = 1000;

}  // namespace

void SkyTextureGenerator::Start(int32_t startSeed)
{
  seed = startSeed;
  stageCount = 2;
  const unsigned int s = unsigned(std::abs(int64_t(startSeed)));
  TYN::SetRandomSeed(s);
  TYN::SetRandomSeedMT(s);
  Reset();
  Resize(kSkyStartSize, kSkyStartSize);
  for (int32_t y = 0; y < kSkyStartSize; ++y) {
    for (int32_t x = 0; x < kSkyStartSize; ++x) {
      // Draws in the order red, green, blue; the border darker.
      const bool inside = x >= 2 && x <= 14 && y >= 2 && y <= 14;
      TextureCell& cell = cells[size_t(x + kSkyStartSize * y)];
      // Negative values are clamped to black when written, so colour shows only where the
      // refinement's offsets lift a cell above 0.
      cell.red = -int32_t(inside ? TYN::RandomRange(100, 255) : TYN::RandomRange(255, 300));
      cell.green = -int32_t(inside ? TYN::RandomRange(100, 255) : TYN::RandomRange(255, 300));
      cell.blue = -int32_t(inside ? TYN::RandomRange(0, 200) : TYN::RandomRange(200, 300));
    }
  }
  pass = 0;
  // The same seed gives the same sky however often it starts.
  starFactor = kStarFactorStart;
  amplitude = 255;
}

void SkyTextureGenerator::Step()
{
  if (stage == 0) {
    if (!Refine(*this, amplitude)) return;
    if (amplitude > 2) amplitude /= 2;
    // Pass counts from 0, so these are the 512 and 1024 levels, with 4 x 1240 = 4960 and 5 x 1300
    // = 6500 stars. Later doublings average the stars with their neighbours, which softens the
    // earlier ones more.
    if (pass == 4 || pass == 5) {
      const int32_t stars = pass * starFactor;
      for (int32_t n = 0; n < stars; ++n) {
        const int32_t x = int32_t(TYN::RandomRange(0, unsigned(std::max(width - 1, 0))));
        const int32_t y = int32_t(TYN::RandomRange(0, unsigned(std::max(height - 1, 0))));
        const int32_t v = TYN::RandomRangeMT(0, 255);
        cells[size_t(x) + size_t(width) * size_t(y)] = {v, v, v};
      }
    }
    starFactor += 60;
    ++pass;
    if (height >= targetHeight) {
      stage = 1;
      // The writer creates the memblock and its header only at progress 0.
      progress = cursorX = cursorY = subPhase = 0;
    }
  } else if (stage == 1) {
    if (memblock == 0) memblock = uint32_t(g_Assets.NextId(kIdMemblock));
    if (WriteImageMemblock(*this, memblock)) stage = 2;
  }
}
