/*
 * Reads font packs, each a header followed by glyph records with PNG bytes, into engine images and
 * finds the glyphs again by character code. Both ways of adding a pack bring its data into a
 * memblock, have LoadFromMemblock parse it and then give the memblock back. A pack is found by its
 * position in the list, so the order in which packs are added decides their numbers.
 */
#include "game/assets/FontPacks.h"

#include <cstring>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/assets/PackFormat.h"
#include "game/assets/ResourcePack.h"
#include "game/util/TextUtils.h"

namespace {

constexpr uint32_t kPackHeader = 12;
constexpr uint32_t kGlyphHeader = 16;

int32_t Int32At(const unsigned char* p)
{
  // Lowest byte first, at any alignment. The bytes are widened to unsigned before the shift, so a
  // top byte of 128 or more does not shift into a sign bit.
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

float FloatAt(const unsigned char* p)
{
  float value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

void ReportShortRecord(int32_t glyph, int32_t count)
{
  cString error;
  error.Format("Font pack: glyph record %d of %d runs past the data; the pack keeps %d glyphs", glyph, count,
               glyph);
  TYN::ReportError(error);
}

}  // namespace

bool FontPack::LoadFromMemblock(uint32_t memblock, uint32_t offset)
{
  glyphs.clear();
  refSize = TYN::GetMemblockInt(memblock, offset);
  secondValue = TYN::GetMemblockInt(memblock, offset + 4);
  // Without a positive reference size the count is taken as 0: no record is read and the load
  // returns false.
  const int32_t count = refSize > 0 ? TYN::GetMemblockInt(memblock, offset + 8) : 0;
  const unsigned char* data = TYN::GetMemblockData(memblock);
  const uint64_t size = data ? TYN::GetMemblockSize(memblock) : 0;
  // One memblock ID serves every glyph in turn, so it is counted live once here and given back
  // once after the loop.
  const uint32_t glyphMemblock = uint32_t(g_Assets.NextId(kIdMemblock));
  uint64_t at = uint64_t(offset) + kPackHeader;
  // A record takes 16 bytes plus its PNG: from offset 0, with a first length of 100, the records
  // start at 12 and 128.
  for (int32_t k = 0; k < count; ++k) {
    // The length is read only when the whole record header fits; -1 marks one that does not.
    const int32_t length = at + kGlyphHeader <= size ? Int32At(data + at + 12) : -1;
    if (length < 0 || at + kGlyphHeader + uint64_t(length) > size) {
      ReportShortRecord(k, count);
      break;
    }
    FontPackGlyph glyph;
    glyph.code = Int32At(data + at);
    glyph.advance = FloatAt(data + at + 4);
    glyph.secondValue = FloatAt(data + at + 8);
    TYN::CreateMemblock(glyphMemblock, uint32_t(length));
    if (unsigned char* bytes = TYN::GetMemblockData(glyphMemblock)) {
      if (length > 0) std::memcpy(bytes, data + at + kGlyphHeader, size_t(length));
    }
    // The image has to be created before the next round, since NextId would hand out the same ID
    // again while no image exists under it.
    glyph.imageId = g_Assets.NextId(kIdImage);
    TYN::CreateImageFromPNGMemblock(uint32_t(glyph.imageId), glyphMemblock);
    TYN::DeleteMemblock(glyphMemblock);
    glyphs.push_back(glyph);
    at += kGlyphHeader + uint64_t(length);
  }
  g_Assets.GiveBack(kIdMemblock, glyphMemblock);
  return refSize > 0 && count > 0 && glyphs.size() == size_t(count);
}

void FontPack::LoadFile(const std::string& fileName)
{
  const std::string path = StrEndsWith(fileName, ".fpk") ? fileName : fileName + ".fpk";
  if (!FileExists(path)) return;
  const uint32_t memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  MemblockFromFile(memblock, path);
  LoadFromMemblock(memblock, 0);
  g_Assets.GiveBack(kIdMemblock, memblock);
  // Set only once the file was found; AddFromFile takes an empty name to mean that nothing was
  // loaded.
  name = fileName;
}

// Glyphs go by their place in the list, the first being kFirstGlyphCode; the code stored in a
// record is not consulted.
const FontPackGlyph* FontPack::Glyph(uint32_t code) const
{
  // A pack without a reference size has no usable glyphs.
  if (refSize <= 0 || code < kFirstGlyphCode || code - kFirstGlyphCode >= glyphs.size()) return nullptr;
  return &glyphs[code - kFirstGlyphCode];
}

float FontPack::GlyphAdvance(uint32_t code) const
{
  const FontPackGlyph* glyph = Glyph(code);
  // An advance of 16 at a reference size of 32 gives 0.5, so callers scale it by their text size.
  return glyph ? glyph->advance / float(refSize) : kSpaceAdvance;
}

int32_t FontPack::GlyphImage(uint32_t code) const
{
  const FontPackGlyph* glyph = Glyph(code);
  return glyph ? glyph->imageId : 0;
}

void FontPackList::AddFromPack(int32_t n)
{
  Assets& a = g_Assets;
  if (!ResourcePack::Open()) return;
  const int32_t start = PackIndex::Lookup(kPackFontPack, n);
  const int32_t end = ResourcePack::EntryEnd(kPackFontPack, n, int32_t(a.fontPackNames.size()));
  if (TYN::GetFilePos(uint32_t(a.packFile)) != start) TYN::SetFilePos(uint32_t(a.packFile), start);
  const uint32_t memblock = uint32_t(a.NextId(kIdMemblock));
  ResourcePack::ReadBlock(memblock, uint32_t(end - start));
  FontPack pack;
  const bool whole = pack.LoadFromMemblock(memblock, 0);
  a.GiveBack(kIdMemblock, memblock);
  // A damaged pack is appended too, with the glyphs read so far, so the packs after it keep their
  // positions.
  packs.push_back(pack);
  if (!whole) ResourcePack::ReportDamaged(kPackFontPack, n);
  ResourcePack::CloseUnlessHeld();
}

void FontPackList::AddFromFile(const std::string& fileName)
{
  FontPack pack;
  pack.LoadFile(fileName);
  if (!pack.name.empty()) packs.push_back(pack);
}

const FontPack* FontPackList::Find(int32_t font) const
{
  return font >= 0 && size_t(font) < packs.size() ? &packs[size_t(font)] : nullptr;
}
