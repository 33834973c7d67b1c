// The font packs: fonts rendered beforehand into one PNG image per
// character, from which the HUD lays out its texts. The list position is the
// font number.
//
// ".fpk" layout, little-endian: int32 reference size (the pixel size the
// advances are measured in), int32 second value, int32 glyph count, then the
// glyph records back to back: int32 character code, float32 advance, float32
// second value, int32 length n, then n bytes of PNG file data. The records
// stand for the character codes 33 upward, one each, in that order.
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
  // Parses the ".fpk" layout from the memblock at the offset, replacing the
  // glyphs, refSize and secondValue. Each glyph becomes an image under the
  // next image ID. A record that runs past the memblock ends the glyphs; a
  // reference size of 0 or less has none. True when the pack has a
  // reference size and every glyph its count names.
  bool LoadFromMemblock(uint32_t memblock, uint32_t offset);
  // The same from the file fileName (".fpk" appended unless it ends so);
  // nothing happens when the file does not exist. The name becomes fileName.
  void LoadFile(const std::string& fileName);

  // The advance of a character code as a fraction of the text size: a
  // quarter for codes below 33 and for codes without a glyph (drawn as a
  // space), else the glyph's advance over refSize.
  float GlyphAdvance(uint32_t code) const;
  // The image of a character code's glyph; 0 when it has none.
  int32_t GlyphImage(uint32_t code) const;
  // The glyph of a character code; null when it has none.
  const FontPackGlyph* Glyph(uint32_t code) const;

  std::vector<FontPackGlyph> glyphs;
  std::string name;  // "" for a pack read from the resource pack
  int32_t refSize = 0;
  int32_t secondValue = 0;
};

struct FontPackList {
  // Reads font pack n from the resource pack and appends it.
  void AddFromPack(int32_t n);
  // Loads the file into a new pack and appends it when the file was found.
  void AddFromFile(const std::string& fileName);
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
