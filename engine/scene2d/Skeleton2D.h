// 2D skeletons.
#pragma once

class cSkeleton2D {
 public:
  void Update(float dt);
};
