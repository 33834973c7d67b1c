// The Orvane drive, the mass lock and the gravity wells.
#include "game/ships/Drive.h"

#include "game/objects/JumpDrive.h"
#include "game/world/SolarSystem.h"

// Does nothing until the drive lands.
void JumpDrive::Engage(int32_t index) {}

// Answers 0 until the drive lands.
float MassLockFactor(int32_t index) { return 0; }

// Answers false until the drive lands.
bool SolarSystem::PlayerInWell(int32_t i) { return false; }

// Does nothing until the drive lands.
void SolarSystem::AddChildNavPoints(int32_t i) {}
