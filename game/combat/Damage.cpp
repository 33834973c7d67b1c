// Damage and explosions.
#include "game/objects/SpaceObject.h"

// Does nothing until damage lands.
void SpaceObject::TakeDamage(int32_t index, float amount, int32_t shake) {}
