// Spawning into the entity list, and the objects of the spawn-group
// navigation points.
#include "game/objects/Spawning.h"

#include "game/world/SolarSystem.h"

// Spawns nothing until spawning lands.
int32_t SpawnSpaceObject(SpaceObject proto, float angleX, float angleY, float angleZ, float modelScale)
{
  return -1;
}

// Does nothing until spawning lands.
void SolarSystem::SpawnNavPointObject(int32_t n) {}
