// A space object: one ship, asteroid, station or gate, identified everywhere
// by its index in the entity list. So far a record holds what the game
// object's view mode reads.
#pragma once

#include <cstdint>

#include "game/world/TwoPartScalar.h"

struct SpaceObject {
  uint32_t objectId = 0;  // the engine object that draws it; 0 = none
  bool alive = true;      // false once destroyed or despawned
  BigPosition position;   // world position
};
