// 3D particle emitters.
#pragma once

#include "core/base/IdTable.h"

class c3DParticles {
 public:
  void Update(float dt);
  void Draw();
};

namespace TYN {
// The 3D particle emitter table.
extern cIdTable<c3DParticles> g_Particles3D;
}  // namespace TYN
