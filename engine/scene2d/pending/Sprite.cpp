// Empty bodies until the 2D scene is built.
#include "scene2d/Sprite.h"

// The stubs keep nothing: setters drop their arguments and getters answer fixed values, so after
// SetSize(10, 20, false) the width and height still read 0.
cSprite::cSprite() {}
cSprite::cSprite(const char*) {}
cSprite::~cSprite() {}
void cSprite::SetImage(cImage*, bool) {}
void cSprite::SetSize(float, float, bool) {}
float cSprite::GetWidth() const { return 0; }
float cSprite::GetHeight() const { return 0; }
float cSprite::GetX() const { return 0; }
float cSprite::GetY() const { return 0; }
float cSprite::GetXByOffset() const { return 0; }
float cSprite::GetYByOffset() const { return 0; }
void cSprite::SetPosition(float, float) {}
void cSprite::SetPositionByOffset(float, float) {}
void cSprite::SetDepth(int) {}
void cSprite::SetColor(unsigned int, unsigned int, unsigned int, unsigned int) {}
void cSprite::SetTransparency(int) {}
void cSprite::FixToScreen(int) {}
// Stays false even after SetVisible(1).
bool cSprite::GetVisible() const { return false; }
void cSprite::SetVisible(int) {}
bool cSprite::HitTest(float, float) { return false; }
void cSprite::Draw() {}
void cSprite::Update(float) {}
void cSprite::OnImageDeleted(cImage*) {}

namespace TYN {
// A global of another source file must not use this table while it is itself being constructed,
// since C++ fixes no order between them.
cIdTable<cSprite> g_Sprites(cIdBuckets::kSprites);
}  // namespace TYN
