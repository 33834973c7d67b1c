// The Orvane drive's mass lock: the drive multiplier that the nearest masses
// of the navigation points leave an object.
#pragma once

#include <cstdint>

// The drive multiplier available to entity index, 0 when mass-locked; also
// updates the entity's gravity well.
float MassLockFactor(int32_t index);
