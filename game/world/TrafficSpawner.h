// The traffic around a navigation point: ships spawned one per playing frame
// in a shell around a station or body until the count is used up. Its code
// is with the universe update (universe/).
#pragma once

#include <cstdint>

#include "game/world/TwoPartScalar.h"

struct TrafficSpawner {
  // Spawns at most one ship.
  void Update();
  // Every field back to its start value.
  void Reset();

  int32_t navIndex = -1;  // the navigation point whose traffic this is
  int32_t remaining = 0;  // ships still to spawn
  bool active = false;    // spawning is under way
  BigPosition position;   // centre of the spawn shell
  float minRadius = 0;    // scene units
  float maxRadius = 0;
};
