// Empty bodies until the 3D objects are built.
#include "scene3d/ObjectMgr.h"
#include "scene3d/Object3D.h"
#include "scene3d/Particles3D.h"

namespace TYN {
cObjectMgr g_ObjectMgr;
cObjectMgr::cObjectMgr() {}
cObjectMgr::~cObjectMgr() {}
void cObjectMgr::UpdateAll(float) {}
void cObjectMgr::DrawAll() {}
void cObjectMgr::SetCurrentCamera(cNode*) {}
void SetObjectVisible(unsigned int, int) {}
}  // namespace TYN

void c3DParticles::Update(float) {}
void c3DParticles::Draw() {}

namespace TYN {
cIdTable<c3DParticles> g_Particles3D(cIdBuckets::kParticles3D);
}  // namespace TYN
namespace TYN {
cIdTable<cObject3D> g_Objects3D(cIdBuckets::kObjects3D);
}  // namespace TYN
