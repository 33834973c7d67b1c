// The flight model: the per-frame motion of every space object.
#include "game/objects/SpaceObject.h"

// Does nothing until the flight model lands.
void SpaceObject::Update(int32_t index, bool controlled, bool isPlayer) {}

// Does nothing until the flight model lands.
void SpaceObject::UpdateThrottle(bool boost) {}

// Does nothing until the flight model lands.
void SpaceObject::ApplyDisplacement() {}
