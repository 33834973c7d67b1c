// 2D particle emitters.
#pragma once

#include "core/base/IdTable.h"

class cParticles {
 public:
  void Update(float dt);
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const;
  void Draw();
};

namespace TYN {
// The 2D particle emitter table.
extern cIdTable<cParticles> g_Particles2D;
}  // namespace TYN
