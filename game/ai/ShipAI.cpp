#include "game/ai/ShipAI.h"

#include "game/objects/SpaceObject.h"

// Does nothing until the ship AI lands.
void SpaceObject::PushOrder(int32_t orderType) {}

// Does nothing until the ship AI lands.
void ShipAI::Think(int32_t index) {}

// Does nothing until the ship AI lands.
void ShipAI::ExecuteOrder(int32_t index) {}

// Plans nothing until the ship AI lands.
bool ShipAI::PlanAvoidance(int32_t index, float closing) { return false; }

// Evades nothing until the ship AI lands.
bool ShipAI::TryEvade(Vector3 aimAngles, float gap) { return false; }
