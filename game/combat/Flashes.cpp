#include "game/combat/Flashes.h"

// Spawns nothing until the flashes land.
void FlashList::Spawn(float x, float y, float z, float angleX, float angleY, float angleZ, float flashSpeed,
                      int32_t frames, float size)
{
}

// Does nothing until the flashes land.
void ExplosionFlashes::Update(float dx, float dy, float dz) {}
