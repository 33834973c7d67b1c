// Empty bodies until the 3D particles are built.
#include "scene3d/Particles3D.h"

void c3DParticles::Update(float) {}
void c3DParticles::Draw() {}

namespace TYN {
cIdTable<c3DParticles> g_Particles3D(cIdBuckets::kParticles3D);
}  // namespace TYN
