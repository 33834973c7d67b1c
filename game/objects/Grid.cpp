// The spatial grid and the objects' nearby lists.
#include "game/objects/Grid.h"

#include "game/objects/SpaceObject.h"

// Does nothing until the spatial grid lands.
void SpatialGrid::Insert(int32_t index, uint8_t tag) {}

// Finds nothing until the spatial grid lands.
int32_t SpatialGrid::FindCell(double x, double y, double z) const { return -1; }

// Does nothing until the spatial grid lands.
void SpatialGrid::Prune(uint8_t parity) {}

// Does nothing until the spatial grid lands.
void SpaceObject::AddNearby(int32_t j, float gap) {}
