// 2D particle emitters.
#pragma once

#include "core/base/IdTable.h"

class cParticles {
 public:
  void Update(float dt);
};

namespace TYN {
// The Particles2D table of the commands.
extern cIdTable<cParticles> g_Particles2D;
}  // namespace TYN
