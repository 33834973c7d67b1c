// The skybox and the start of its sky.
#include "game/world/SolarSystem.h"

// Does nothing until the sky lands.
void SolarSystem::CreateStarfield(int32_t starSeed, float boxSize) {}
