// The power pips and the weapon reload they set.
#include "game/controls/PowerPips.h"
#include "game/objects/SpaceObject.h"

// Does nothing until the power pips land.
void PowerPips::Assign(int32_t system) {}

// Does nothing until the power pips land.
void PowerPips::Derive(bool driftOn, bool playSound) {}

// Does nothing until the power pips land.
void SpaceObject::SetMountReload(bool usePips) {}
