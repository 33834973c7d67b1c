// 3D particle emitters.
#pragma once

class c3DParticles {
 public:
  void Update(float dt);
  void Draw();
};
