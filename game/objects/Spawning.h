// Spawning: new space objects enter the entity list only from a prototype
// record, in a reused free slot or at the end. The spawn keeps the camera's
// focus object out of the reused slots, so its code is with the universe
// update (universe/), which spawns the traffic and the navigation points'
// objects.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"
#include "game/objects/SpaceObject.h"

// Adds a copy of proto, with its model built and turned to the angles, and
// answers its index.
int32_t SpawnSpaceObject(SpaceObject proto, float angleX, float angleY, float angleZ, float modelScale);
// The offset of mount j of a ship kind, in model space at the scale.
Vector3 ShipMountOffset(int32_t kind, int32_t j, float modelScale);
