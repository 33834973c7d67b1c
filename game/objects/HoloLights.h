// The point lights that follow space objects (a station's hologram light),
// each placed every playing frame at its object moved by its offsets along
// the object's local axes.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"

struct HoloLight {
  int32_t entityIndex = 0;
  Vector3 offset;  // along the object's local X, Y and Z axes
  uint32_t lightId = 0;
};
