// The sky's generator: a texture generator that grows a 16 x 16 grid of dark
// clouds to 2048 x 2048 in bounded steps and scatters stars into two of its
// levels; the warm-up turns the finished memblock into the skybox's image.
#pragma once

#include <cstdint>

#include "game/world/procgen/TextureGenerator.h"

struct SkyTextureGenerator : TextureGenerator {
  // Seeds the 16 x 16 start grid from the seed.
  void Start(int32_t seed);
  // One piece of sky work: a refinement step with its stars, or a piece of
  // the memblock; the stage reaches the stage count when the sky is done.
  void Step();

  int32_t pass = 0;           // doubling levels completed
  int32_t starFactor = 1000;  // stars per level; grows by 60 per level from each start
  int32_t seed = 0;           // the seed of the last start
};
