// Empty bodies until sprite animation and physics shapes are built: no
// sprite has frames, a body or a shape yet, so only Update is ever reached.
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
