// Empty bodies until sprite animation and physics shapes and 2D skeletons
// are built: no sprite has frames, a body, a shape or a bone yet, so only
// Update is ever reached.
#include "scene2d/Sprite.h"

void cSprite::Update(float) {}
void cSprite::MoveBody() {}
void cSprite::TurnBody() {}
void cSprite::RebuildShape() {}
void cSprite::ScaleShapes(float, float) {}
void cSprite::MirrorShapes(bool, bool) {}
bool cSprite::ShapesContain(float, float) const { return false; }
float cSprite::ShapesRadius() const { return 0; }
void cSprite::ReleasePhysics() {}
void cSprite::DetachFromSkeleton() {}

cBonePose GetBonePose(const Bone2D*) { return cBonePose(); }
