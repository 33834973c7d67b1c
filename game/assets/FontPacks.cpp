// The font packs' look-ups; the loader comes with the asset registry.
#include "game/assets/FontPacks.h"

const FontPackGlyph* FontPack::Glyph(uint32_t code) const
{
  // A pack without a reference size has no usable glyphs.
  if (refSize <= 0 || code < kFirstGlyphCode || code - kFirstGlyphCode >= glyphs.size()) return nullptr;
  return &glyphs[code - kFirstGlyphCode];
}

float FontPack::GlyphAdvance(uint32_t code) const
{
  const FontPackGlyph* glyph = Glyph(code);
  return glyph ? glyph->advance / float(refSize) : kSpaceAdvance;
}

int32_t FontPack::GlyphImage(uint32_t code) const
{
  const FontPackGlyph* glyph = Glyph(code);
  return glyph ? glyph->imageId : 0;
}

const FontPack* FontPackList::Find(int32_t font) const
{
  return font >= 0 && size_t(font) < packs.size() ? &packs[size_t(font)] : nullptr;
}
