// Ship models and classes, and the scratch object.
#include "game/objects/Spawning.h"

#include "game/objects/ScratchObject.h"

// Builds nothing until spawning lands.
void SpaceObject::BuildModel(float modelScale) {}

// Writes no class values until spawning lands.
std::string SpaceObject::SetupShipClass(bool isPlayerShip) { return std::string(); }

// Answers no offset until spawning lands.
Vector3 ShipMountOffset(int32_t kind, int32_t j, float modelScale) { return Vector3(); }

// Creates nothing until spawning lands.
void ScratchObject::Create(float width, float height) {}
