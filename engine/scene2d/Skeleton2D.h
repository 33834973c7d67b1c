// 2D skeletons.
#pragma once

#include "core/base/IdTable.h"

class cSkeleton2D {
 public:
  void Update(float dt);
};

namespace TYN {
// The 2D skeleton table.
extern cIdTable<cSkeleton2D> g_Skeletons2D;
}  // namespace TYN
