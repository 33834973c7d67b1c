#include "game/combat/Collisions.h"

// Does nothing until the collisions land.
void Collisions::SweepTest(int32_t mover, int32_t obstacle, float gap, bool slide) {}

// Does nothing until the collisions land.
void Collisions::Resolve() {}
