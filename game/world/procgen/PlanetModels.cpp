#include "game/world/procgen/Planets.h"

// Does nothing until the model data lands.
void PlanetGenerator::AddModel(std::string name, int32_t grey) {}
