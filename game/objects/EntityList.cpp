#include "game/objects/EntityList.h"

// Does nothing until the entity list lands.
void EntityList::Erase(int32_t index) {}

// Does nothing until the entity list lands.
void EraseIndexAt(std::vector<int32_t>& list, int32_t position) {}
