// The per-frame pass over the entity list.
#include "game/objects/EntityList.h"

// Does nothing until the entity list lands.
void EntityList::Update(uint8_t tag, int32_t playerIndex) {}
