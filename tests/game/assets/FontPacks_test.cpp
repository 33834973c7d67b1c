// Font packs: the ".fpk" layout parsed from a memblock or a file into glyph
// images and advances, records that run past the data, and the look-ups by
// character code and font number at their edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/face/Memblocks.h"
#include "game/assets/FontPacks.h"
#include "render/face/Images.h"
#include "support/PackContent.h"
#include "support/AssetsFixture.h"

namespace {

using tyn_test::Bytes;
using tyn_test::TakeReports;

// Builds packs as raw bytes so that each test can damage one field at a known offset. The header
// takes 12 bytes, with the glyph count at byte 8. Each record then has a 16-byte header, with the
// image length at its byte 12, followed by the PNG itself.
class FontPacks : public tyn_test::AssetsTest {
 protected:
  // A memblock holding the bytes.
  static uint32_t Memblock(uint32_t id, const Bytes& bytes)
  {
    // Made directly rather than through g_Assets.NextId, so this memblock never enters
    // liveMemblocks, and the tests can expect 0 there while it still exists.
    TYN::CreateMemblock(id, uint32_t(bytes.size()));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(TYN::GetMemblockData(id), bytes.data(), bytes.size());
    return id;
  }

  // A pack of the reference size with one glyph per advance.
  static Bytes PackOf(int32_t refSize, const std::vector<float>& advances)
  {
    Bytes out;
    tyn_test::Put32(out, uint32_t(refSize));
    tyn_test::Put32(out, 9);
    tyn_test::Put32(out, uint32_t(advances.size()));
    for (size_t k = 0; k < advances.size(); ++k) {
      const Bytes png = tyn_test::GlyphPng(int32_t(k));
      // The stored codes start at 40 on purpose: look-ups go by a record's position, so code 33
      // finds record 0 although that record says 40.
      tyn_test::Put32(out, uint32_t(40 + k));
      tyn_test::PutFloat(out, advances[k]);
      tyn_test::PutFloat(out, 0.5f);
      tyn_test::Put32(out, uint32_t(png.size()));
      out.insert(out.end(), png.begin(), png.end());
    }
    return out;
  }
};

TEST_F(FontPacks, ParsesGlyphImagesAndAdvances)
{
  // Seven bytes also put every field of the pack at an odd address, and the load offset below has
  // to match this length.
  Bytes bytes(7, 0xEE);  // the pack starts after other data
  const Bytes pack = PackOf(64, {32, 64, 16});
  bytes.insert(bytes.end(), pack.begin(), pack.end());
  FontPack font;
  font.LoadFromMemblock(Memblock(5, bytes), 7);
  EXPECT_EQ(font.refSize, 64);
  EXPECT_EQ(font.secondValue, 9);
  ASSERT_EQ(font.glyphs.size(), 3u);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(font.glyphs[size_t(k)].code, 40 + k);
    EXPECT_EQ(font.glyphs[size_t(k)].secondValue, 0.5f);
    EXPECT_EQ(font.glyphs[size_t(k)].imageId, 1 + k);
    ASSERT_NE(TYN::GetImagePtr(uint32_t(1 + k)), nullptr);
    EXPECT_EQ(TYN::GetImagePtr(uint32_t(1 + k))->GetWidth(), 4);
  }
  // The glyph data's memblock is given back; the pack's stays its owner's.
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_EQ(TYN::GetMemblockExists(5), 1);
  // The pack sits under ID 5, so the loader's own memblock gets the first free ID, 1.
  EXPECT_EQ(TYN::GetMemblockExists(1), 0);
  EXPECT_TRUE(TakeReports().empty());

  // Records stand for the codes 33 on; every other code has no glyph and
  // advances as a space.
  const struct {
    uint32_t code;
    float advance;
    int32_t image;
  } codes[] = {{0, 0.25f, 0},   {13, 0.25f, 0},    {32, 0.25f, 0},         {33, 0.5f, 1},   {34, 1.0f, 2},
               {35, 0.25f, 3},  {36, 0.25f, 0},    {126, 0.25f, 0},        {127, 0.25f, 0}, {200, 0.25f, 0},
               {255, 0.25f, 0}, {0x3A9, 0.25f, 0}, {0xFFFFFFFFu, 0.25f, 0}};
  // An advance is the record's value over the reference size: 32 / 64 = 0.5 for code 33 and 64 /
  // 64 = 1 for code 34. Code 35 gives 16 / 64 = 0.25, the same as a space, so only its image ID 3
  // tells it from a missing glyph.
  for (const auto& c : codes) {
    EXPECT_EQ(font.GlyphAdvance(c.code), c.advance) << c.code;
    EXPECT_EQ(font.GlyphImage(c.code), c.image) << c.code;
  }
  FontPackList list;
  list.packs.push_back(font);
  EXPECT_EQ(list.Find(0), &list.packs[0]);
  EXPECT_EQ(list.Find(1), nullptr);
  EXPECT_EQ(list.Find(-1), nullptr);
}

TEST_F(FontPacks, HasNoGlyphsForACountOrReferenceSizeOfZeroOrLess)
{
  const struct {
    int32_t refSize, count;
  } cases[] = {{64, 0}, {64, -3}, {0, 2}, {-64, 2}};
  for (const auto& c : cases) {
    Bytes bytes = PackOf(c.refSize, {32, 64});
    // Overwrites the count of 2 that PackOf wrote; the two records stay in the data, so the empty
    // result comes from the header alone.
    tyn_test::Set32(bytes, 8, uint32_t(c.count));
    FontPack font;
    font.LoadFromMemblock(Memblock(20, bytes), 0);
    // Frees ID 20 for the next case, and shows that the checks below need only what the pack
    // itself holds.
    TYN::DeleteMemblock(20);
    EXPECT_TRUE(font.glyphs.empty()) << c.refSize << ", " << c.count;
    EXPECT_EQ(font.GlyphImage(33), 0);
    EXPECT_EQ(font.GlyphAdvance(33), 0.25f);
  }
  EXPECT_EQ(TYN::GetImageExists(1), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(FontPacks, StopsAtTheFirstRecordThatDoesNotFit)
{
  const Bytes pack = PackOf(64, {32, 64, 16});
  // Where record 1 starts: the pack's header, then record 0's header and image. Adding 10 cuts
  // inside the 16-byte record header, and adding 12 reaches the image length.
  const size_t second = 12 + 16 + tyn_test::GlyphPng(0).size();
  const struct {
    const char* what;
    Bytes bytes;
    size_t glyphs;
    std::string report;
  } cases[] = {
      {"a count past the records",
       [&] {
         Bytes b = pack;
         tyn_test::Set32(b, 8, 1000000000u);
         return b;
       }(),
       3, "Font pack: glyph record 3 of 1000000000 runs past the data; the pack keeps 3 glyphs"},
      {"a record header cut short", Bytes(pack.begin(), pack.begin() + std::ptrdiff_t(second + 10)), 1,
       "Font pack: glyph record 1 of 3 runs past the data; the pack keeps 1 glyphs"},
      {"an image one byte short", Bytes(pack.begin(), pack.end() - 1), 2,
       "Font pack: glyph record 2 of 3 runs past the data; the pack keeps 2 glyphs"},
      {"a negative image length",
       [&] {
         Bytes b = pack;
         // As a signed number this length is -16; as an unsigned one it is far larger than the
         // data. Either way the record must be refused.
         tyn_test::Set32(b, second + 12, 0xFFFFFFF0u);
         return b;
       }(),
       1, "Font pack: glyph record 1 of 3 runs past the data; the pack keeps 1 glyphs"},
  };
  for (const auto& c : cases) {
    FontPack font;
    font.LoadFromMemblock(Memblock(20, c.bytes), 0);
    TYN::DeleteMemblock(20);
    EXPECT_EQ(font.glyphs.size(), c.glyphs) << c.what;
    // Exactly one report per case: parsing ends at the first bad record, even with a count of
    // 1000000000. Records are numbered from 0 in the text, so the failing number equals the glyphs
    // kept.
    EXPECT_EQ(TakeReports(), std::vector<std::string>({c.report})) << c.what;
  }
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
}

TEST_F(FontPacks, ABrokenGlyphImageKeepsItsGlyph)
{
  Bytes bytes = PackOf(64, {32, 64});
  // Only the image's content is damaged. Its length stays right, so the next record is still
  // found.
  bytes[12 + 16 + 1] = 'X';  // the first glyph's PNG signature
  FontPack font;
  font.LoadFromMemblock(Memblock(20, bytes), 0);
  ASSERT_EQ(font.glyphs.size(), 2u);
  // It keeps the image ID chosen for it, and the next glyph takes the next.
  EXPECT_EQ(font.glyphs[0].imageId, 1);
  EXPECT_EQ(font.glyphs[1].imageId, 2);
  EXPECT_EQ(TYN::GetImagePtr(2)->GetWidth(), 4);
  EXPECT_FALSE(TakeReports().empty());
}

TEST_F(FontPacks, LoadsAFileByItsNameWithOrWithoutTheExtension)
{
  tyn_test::WriteBytes(folders->writeDir + "Xolonium64.fpk", tyn_test::FontPackFile(0));
  tyn_test::WriteBytes(folders->readDir + "Small.fpk", tyn_test::FontPackFile(1, 2));
  g_FontPacks.AddFromFile("Xolonium64");
  // A file that is not there adds no pack and no report, which is why four calls leave three
  // packs.
  g_FontPacks.AddFromFile("Missing.fpk");
  g_FontPacks.AddFromFile("Xolonium64.fpk");
  g_FontPacks.AddFromFile("Small");
  ASSERT_EQ(g_FontPacks.packs.size(), 3u);
  EXPECT_EQ(g_FontPacks.packs[0].name, "Xolonium64");
  // The name is kept as it was passed, and the same file under another spelling is loaded again as
  // a pack of its own.
  EXPECT_EQ(g_FontPacks.packs[1].name, "Xolonium64.fpk");
  EXPECT_EQ(g_FontPacks.packs[2].name, "Small");
  EXPECT_EQ(g_FontPacks.packs[0].glyphs.size(), 3u);
  EXPECT_EQ(g_FontPacks.packs[1].glyphs.size(), 3u);
  EXPECT_EQ(g_FontPacks.packs[2].refSize, 32);
  EXPECT_EQ(g_FontPacks.packs[2].glyphs.size(), 2u);
  // The first pack's three glyphs hold images 1 to 3, so the second load starts at 4 instead of
  // sharing them.
  EXPECT_EQ(g_FontPacks.packs[1].glyphs[0].imageId, 4);
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_EQ(TYN::g_Memblocks.GetCount(), 0u);
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
