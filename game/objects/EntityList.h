// The entity list: every space object of the game in one array, in which an
// object's index is its identity, with the AI's avoidance probe results and
// the cursor of the far-object check.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/objects/SpaceObject.h"

struct EntityList {
  // The per-frame pass over every object: motion, grid and radar, and one
  // far-object check (ships/).
  void Update(uint8_t tag, int32_t playerIndex);
  // Removes the record at index; later records move down.
  void Erase(int32_t index);

  std::vector<SpaceObject> objects;
  Vector3 avoidancePoint;     // the avoidance probe's aim point
  Vector3 avoidanceAngles;    // and aim angles
  int32_t despawnCursor = 0;  // cyclic index of the far-object check
};

// Removes element position of a list of indices.
void EraseIndexAt(std::vector<int32_t>& list, int32_t position);
