// Empty bodies until the 2D scene is built.
#include "scene2d/Text.h"

cText::cText(int) {}
cText::~cText() {}
void cText::SetString(const char*) {}
void cText::SetPosition(float, float) {}
float cText::GetX() const { return 0; }
float cText::GetY() const { return 0; }
void cText::SetSize(float) {}
void cText::SetAlignment(int) {}
void cText::SetDepth(int) {}
// SetDepth drops its argument, so after SetDepth(50) this still answers 9, the same value the
// class declaration gives m_iDepth.
int cText::GetDepth() const { return 9; }
int cText::GetTransparency() const { return 1; }
void cText::SetColor(unsigned int, unsigned int, unsigned int, unsigned int) {}
void cText::SetSpacing(float) {}
void cText::FixToScreen(int) {}
void cText::SetFont(cFont*) {}
void cText::SetFontImage(cImage*) {}
void cText::SetExtendedFontImage(cImage*) {}
void cText::RefreshSize() {}
// No string is stored, so a loop over the characters of a text runs zero times and the
// per-character queries below answer 0 for every index.
unsigned int cText::GetLength() const { return 0; }
float cText::GetCharX(unsigned int) const { return 0; }
float cText::GetCharY(unsigned int) const { return 0; }
float cText::GetCharWidth(unsigned int) const { return 0; }
void cText::Draw() {}
void cText::Update(float) {}
void cText::OnImageDeleted(cImage*) {}
void cText::OnDefaultFontImageDeleted(cImage*) {}

namespace TYN {
// The table is a real object although the texts have no behaviour.
cIdTable<cText> g_Texts(cIdBuckets::kTexts);
}  // namespace TYN
