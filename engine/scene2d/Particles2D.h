// 2D particle emitters.
#pragma once

#include "core/base/IdTable.h"

class cParticles {
 public:
  void Update(float dt);
};

namespace TYN {
// The 2D particle emitter table.
extern cIdTable<cParticles> g_Particles2D;
}  // namespace TYN
