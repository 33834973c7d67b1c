// The font packs: fonts rendered beforehand into one image per character,
// from which the HUD lays out its texts. The list position is the font number.
//
// A minimal form for the HUD's text layout, until the font pack loader
// lands: the records and the bounded look-ups, no loading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontPackGlyph {
  int32_t imageId = 0;  // the engine image made from the glyph's PNG data
  int32_t code = 0;     // the stored character code
  float advance = 0;
  float secondValue = 0;
};

struct FontPack {
  // The advance of a character code as a fraction of the text size: a
  // quarter for codes below 33 and for codes without a glyph (drawn as a
  // space), else the glyph's advance over refSize.
  float GlyphAdvance(uint32_t code) const;
  // The image of a character code's glyph; 0 when it has none.
  int32_t GlyphImage(uint32_t code) const;
  // The glyph of a character code; null when it has none.
  const FontPackGlyph* Glyph(uint32_t code) const;

  std::vector<FontPackGlyph> glyphs;  // for the codes 33 upward, in order
  std::string name;                   // "" for a pack read from the resource pack
  int32_t refSize = 0;
  int32_t secondValue = 0;
};

struct FontPackList {
  // The pack of a font number; null when there is none.
  const FontPack* Find(int32_t font) const;

  std::vector<FontPack> packs;
};

// The advance of a space and of every character without a glyph.
constexpr float kSpaceAdvance = 0.25f;
// The first character code with a glyph.
constexpr uint32_t kFirstGlyphCode = 33;

// The game's loaded font packs (a program-wide object, app/ProgramObjects.cpp).
extern FontPackList g_FontPacks;
