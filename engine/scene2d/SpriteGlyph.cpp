// Sprites that show a font glyph: the character sprites of text objects.
#include "render/Image.h"
#include "scene2d/Font.h"
#include "scene2d/Sprite.h"

void cSprite::SetGlyph(cFontImage* glyph, float scale)
{
  if (glyph == m_pGlyph) return;
  if (m_pGlyph) ReleaseGlyph();
  m_pGlyph = glyph;
  if (glyph) glyph->AddRef();
  cImage* image = glyph ? glyph->GetImage() : nullptr;
  SetImage(image, false);
  float width = 0, height = 0;
  if (image) {
    width = float(image->GetWidth()) * TextUnitsPerPixelX() * scale;
    height = float(image->GetHeight()) * TextUnitsPerPixelY() * scale;
  }
  SetSize(width, height, true);
}

void cSprite::ReleaseGlyph()
{
  cFontImage* glyph = m_pGlyph;
  m_pGlyph = nullptr;
  if (glyph) glyph->Release();
}
