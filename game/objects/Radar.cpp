#include "game/objects/Radar.h"

// Does nothing until the radar lands.
void Radar::UpdateContact(int32_t index) {}

// Does nothing until the radar lands.
void Radar::DrawContact(int32_t i) {}
