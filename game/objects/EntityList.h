// The entity list: every space object of the game in one array, in which an
// object's index is its identity.
#pragma once

#include <vector>

#include "game/objects/SpaceObject.h"

struct EntityList {
  std::vector<SpaceObject> objects;
  int despawnCursor = 0;  // cyclic index of the far-object check
};
