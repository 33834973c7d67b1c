#include "game/world/procgen/Planets.h"

PlanetJob::PlanetJob()
    : texture(),
      started(false),
      shadeRow(0),
      baseColour{0, 0, 0},
      polarShade(0),
      capMode(0),
      capColour{0, 0, 0},
      textureColour{0, 0, 0},
      capSize(0),
      layers(),
      seed(0)
{
}

// Does nothing until the planet generator lands.
void PlanetJob::Start(int32_t seedValue) {}

// Does nothing until the planet generator lands.
void PlanetJob::ShadePoles() {}

// Picks 0 until the planet generator lands.
int32_t IntRange::Pick() const { return 0; }

// Finds nothing until the planet generator lands.
int32_t PlanetGenerator::IndexOfModel(std::string name) const { return -1; }

// Makes no image until the planet generator lands.
uint32_t MakeRingImage(int32_t seed) { return 0; }
