// The game object's record of the space objects: the entity list with the
// player's index, the free slots of dead records and their reclaim step, the
// spatial grid with its frame parity, the radar, and the lights that follow
// objects.
#pragma once

#include <cstdint>
#include <vector>

#include "game/objects/EntityList.h"
#include "game/objects/Grid.h"
#include "game/objects/HoloLights.h"
#include "game/objects/Radar.h"

struct SpaceState {
  EntityList entities;
  SpatialGrid grid;
  uint8_t frameParity = 0;  // 0 or 1, toggled once per playing frame
  // The player's ship; it stays 0, as the restart spawns it into an empty list.
  int32_t playerIndex = 0;
  Radar radar;
  std::vector<int32_t> freeSlots;  // dead records whose objects are to go
  int32_t reclaimCounter = 0;
  int32_t reclaimCursor = 0;
  std::vector<HoloLight> holoLights;  // point lights that follow objects
};

// The space-object record of the game object.
extern SpaceState& g_SpaceState;
