// Space objects and the entity list: one record per ship, asteroid, station
// or gate, identified everywhere by its index in the list. So far a record
// holds what the game object's view mode reads.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/TwoPartScalar.h"

struct SpaceObject {
  uint32_t objectId = 0;  // the engine object that draws it; 0 = none
  bool alive = true;      // false once destroyed or despawned
  BigPosition position;   // world position
};

struct EntityList {
  std::vector<SpaceObject> objects;
  int despawnCursor = 0;  // cyclic index of the far-object check
};
