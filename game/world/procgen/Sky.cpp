#include "game/world/procgen/Sky.h"

// Does nothing until the sky generator lands.
void SkyTextureGenerator::Start(int32_t seed) {}

// Does nothing until the sky generator lands.
void SkyTextureGenerator::Step() {}
