// The planet generator's work over the universe's bodies: the job of a body
// and the steps that paint and texture it.
#include "game/world/SolarSystem.h"
#include "game/world/procgen/Planets.h"

// Does nothing until the planet generator lands.
void PlanetGenerator::Step() {}

// Does nothing until the planet generator lands.
void SolarSystem::PreparePlanetJob(int32_t body) {}

// Answers a default layer until the planet generator lands.
FeatureLayer SolarSystem::MakeBandLayer(const int32_t colour[3], const int32_t spread[3], int32_t mode,
                                        int32_t maxWidth, float startY)
{
  return FeatureLayer();
}
