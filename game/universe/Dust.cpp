// The space dust around the camera.
#include "game/world/SolarSystem.h"

// Does nothing until the space dust lands.
void SolarSystem::InitDust() {}

// Does nothing until the space dust lands.
void SolarSystem::DrawDust(int32_t entity, bool advance) {}

// Does nothing until the space dust lands.
void SolarSystem::RespawnDust(int32_t i, Vector3 centre) {}
