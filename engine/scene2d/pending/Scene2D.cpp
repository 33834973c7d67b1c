// Empty bodies until the 2D scene is built.
#include "scene2d/EditBox.h"
#include "scene2d/Particles2D.h"
#include "scene2d/Skeleton2D.h"
#include "scene2d/SpriteMgr.h"

void cParticles::Update(float) {}
int cParticles::GetDepth() const { return 0; }
void cParticles::Draw() {}
void cSkeleton2D::Update(float) {}
int cSkeleton2D::GetDepth() const { return 0; }
void cSkeleton2D::Draw() {}

cEditBox* cEditBox::g_pCurrentEditBox = nullptr;
bool cEditBox::HitTest(float, float) { return false; }
void cEditBox::SetFocus(bool) {}
void cEditBox::SetCursorFromPoint(float, float) {}
void cEditBox::Update() {}
int cEditBox::GetDepth() const { return 0; }
void cEditBox::Draw() {}

namespace TYN {
cIdTable<cSkeleton2D> g_Skeletons2D(cIdBuckets::kSkeletons2D);
}  // namespace TYN
namespace TYN {
cIdTable<cEditBox> g_EditBoxes(cIdBuckets::kEditBoxes);
}  // namespace TYN
namespace TYN {
cIdTable<cParticles> g_Particles2D(cIdBuckets::kParticles2D);
}  // namespace TYN
