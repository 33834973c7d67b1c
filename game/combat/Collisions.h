// Collisions between moving objects: the spatial grid's pairs are swept, the
// mover pushed back, damaged and sparked.
#pragma once

#include <cstdint>

struct Collisions {
  // Sweeps the mover's frame motion against the obstacle; a slide records
  // its hit.
  static void SweepTest(int32_t mover, int32_t obstacle, float gap, bool slide);
  // Works through the grid's pairs and slide hits and empties them.
  static void Resolve();
};
