// The AI's weapons: an AI ship fires at a hostile target within its mounts'
// aiming cones.
#pragma once

#include <cstdint>

struct Weapons {
  static void FireAtTarget(int32_t index);
};
