// 2D skeletons.
#pragma once

#include "core/base/IdTable.h"

class cSkeleton2D {
 public:
  void Update(float dt);
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const;
  void Draw();
};

namespace TYN {
// The 2D skeleton table.
extern cIdTable<cSkeleton2D> g_Skeletons2D;
}  // namespace TYN
