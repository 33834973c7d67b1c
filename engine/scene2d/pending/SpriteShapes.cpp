// Empty bodies until 2D skeletons are built: no sprite hangs on a bone yet.
#include "scene2d/Sprite.h"

void cSprite::DetachFromSkeleton() {}

cBonePose GetBonePose(const Bone2D*) { return cBonePose(); }
