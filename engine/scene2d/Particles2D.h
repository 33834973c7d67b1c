// 2D particle emitters.
#pragma once

class cParticles {
 public:
  void Update(float dt);
};
