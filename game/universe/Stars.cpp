// The star's billboard and light.
#include "game/world/SolarSystem.h"

// Does nothing until the solar system lands.
void SolarBody::CreateStar() {}
