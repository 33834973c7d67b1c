#include "game/combat/Weapons.h"

#include "game/objects/SpaceObject.h"

// Does nothing until the weapons land.
void Weapons::FireAtTarget(int32_t index) {}

// Does nothing until the weapons land.
void SpaceObject::TickCooldowns() {}
