#include "game/world/procgen/Planets.h"

PlanetJob::PlanetJob()
    : started(false),
      shadeRow(0),
      baseColour{0, 0, 0},
      polarShade(0),
      capMode(0),
      capColour{0, 0, 0},
      textureColour{0, 0, 0},
      capSize(0),
      seed(0)
{
}
