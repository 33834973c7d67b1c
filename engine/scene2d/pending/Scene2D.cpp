// Empty bodies until the sprite shapes are built.
#include "scene2d/SpriteMgr.h"

namespace TYN {

// The outlines of sprite shapes for the physics debug view.
void cSpriteMgrEx::DrawPhysicsShapes() {}

}  // namespace TYN
