// The game's two font packs as the content tools render them: the pack
// layout (reference size, a second value of 0, 94 glyph records for the
// codes 33 to 126 in order), each within its slot of the resource pack; each
// glyph a white square PNG of the reference size with its coverage in alpha,
// centred in its advance box, on one baseline, the line filling the height,
// every advance below the reference size; and the gauges' values fit their
// boxes as the HUD lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/ContentFiles.h"

namespace {

using tyn_test::Bytes;
using tyn_test::FloatAt;
using tyn_test::Int32At;
using tyn_test::Picture;

struct Glyph {
  int code = 0;
  float advance = 0, second = 0;
  Bytes png;
  Picture picture;
};

struct Pack {
  size_t bytes = 0;
  int refSize = 0, second = -1, count = 0;
  std::vector<Glyph> glyphs;
};

Pack ReadPack(const char* name)
{
  Pack pack;
  Bytes data = tyn_test::ReadWhole(tyn_test::ContentPath(std::string("font/") + name));
  pack.bytes = data.size();
  if (data.size() < 12) return pack;
  pack.refSize = Int32At(data, 0);
  pack.second = Int32At(data, 4);
  pack.count = Int32At(data, 8);
  size_t at = 12;
  for (int i = 0; i < pack.count && at + 16 <= data.size(); ++i) {
    Glyph g;
    g.code = Int32At(data, at);
    g.advance = FloatAt(data, at + 4);
    g.second = FloatAt(data, at + 8);
    const size_t n = size_t(Int32At(data, at + 12));
    if (at + 16 + n > data.size()) break;
    g.png.assign(data.begin() + long(at + 16), data.begin() + long(at + 16 + n));
    g.picture = tyn_test::DecodePNG(g.png.data(), g.png.size());
    pack.glyphs.push_back(g);
    at += 16 + n;
  }
  EXPECT_EQ(at, data.size()) << name << ": bytes after the last record";
  return pack;
}

struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;  // inclusive; -1 without ink
};

// Where a glyph has coverage of at least half.
Ink InkOf(const Picture& p, int threshold = 128)
{
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.At(x, y)[3] < threshold) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

struct PackCase {
  const char* name;
  int refSize;
  size_t slot;
};
const PackCase kPacks[] = {{"Xolonium64.fpk", 64, 70815}, {"Xolonium128.fpk", 128, 136205}};

TEST(ContentFonts, PacksHoldTheirGlyphsInCodeOrderWithinTheirSlots)
{
  for (const PackCase& c : kPacks) {
    SCOPED_TRACE(c.name);
    Pack pack = ReadPack(c.name);
    EXPECT_LE(pack.bytes, c.slot);
    EXPECT_EQ(pack.refSize, c.refSize);
    EXPECT_EQ(pack.second, 0);
    EXPECT_EQ(pack.count, 94);
    ASSERT_EQ(pack.glyphs.size(), 94u);
    for (size_t i = 0; i < pack.glyphs.size(); ++i) {
      const Glyph& g = pack.glyphs[i];
      SCOPED_TRACE(g.code);
      EXPECT_EQ(g.code, int(33 + i));
      EXPECT_EQ(g.second, 0.0f);
      EXPECT_GT(g.advance, 0.0f);
      EXPECT_LT(g.advance, float(c.refSize));
    }
  }
}

TEST(ContentFonts, GlyphsAreWhiteSquaresOfCoverageCentredInTheirAdvanceOnOneBaseline)
{
  for (const PackCase& c : kPacks) {
    SCOPED_TRACE(c.name);
    Pack pack = ReadPack(c.name);
    ASSERT_EQ(pack.glyphs.size(), 94u);
    const int n = c.refSize, margin = n / 32;
    int top = n, bottom = 0;
    for (const Glyph& g : pack.glyphs) {
      SCOPED_TRACE(std::string(1, char(g.code)));
      const Picture& p = g.picture;
      ASSERT_TRUE(p.ok && p.alpha);
      ASSERT_EQ(p.width, n);
      ASSERT_EQ(p.height, n);
      int coloured = 0;
      for (size_t i = 0; i < p.rgba.size(); i += 4)
        coloured += p.rgba[i] != 255 || p.rgba[i + 1] != 255 || p.rgba[i + 2] != 255;
      EXPECT_EQ(coloured, 0);
      // All ink inside the advance box, which is centred in the square; an
      // empty border all round.
      Ink faint = InkOf(p, 1);
      ASSERT_GE(faint.left, 0);
      const float box = (n - g.advance) / 2;
      EXPECT_GE(faint.left, std::floor(box));
      EXPECT_LE(faint.right, std::ceil(box + g.advance) - 1);
      EXPECT_GE(faint.left, 1);
      EXPECT_LE(faint.right, n - 2);
      EXPECT_GE(faint.top, 1);
      EXPECT_LE(faint.bottom, n - 2);
      top = std::min(top, faint.top);
      bottom = std::max(bottom, faint.bottom);
    }
    // The tallest ink fills the square but for its margins.
    EXPECT_LE(top, margin + 1);
    EXPECT_GE(bottom, n - margin - 2);

    // Glyphs that stand on the baseline end on one row; glyphs that are
    // symmetric are centred in the square.
    const int baseline = InkOf(pack.glyphs['H' - 33].picture).bottom;
    for (char ch : std::string("EHILTZ0123456789xzv.")) {
      SCOPED_TRACE(std::string(1, ch));
      EXPECT_NEAR(InkOf(pack.glyphs[ch - 33].picture).bottom, baseline, 1);
    }
    for (char ch : std::string("HIOXVAo08|=")) {
      SCOPED_TRACE(std::string(1, ch));
      Ink ink = InkOf(pack.glyphs[ch - 33].picture);
      EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, n / 2.0, 1.0);
    }
  }
}

// The HUD's fit test for a line: each glyph needs its whole advance beyond
// the pen, and the pen moves on by 0.8 of it (a space adds a quarter of the
// text size).
float WidthNeeded(const Pack& pack, const std::string& text, float size)
{
  float pen = 0, needed = 0, space = 0;
  for (char ch : text) {
    if (ch == ' ') {
      space = pen > 0 ? size * 0.25f : 0;
      continue;
    }
    const float a = pack.glyphs[size_t(ch - 33)].advance / float(pack.refSize) * size;
    needed = pen + space + a;
    pen += space + 0.8f * a;
    space = 0;
  }
  return needed;
}

TEST(ContentFonts, TheGaugeValuesFitTheirBoxes)
{
  // The gauge panel's value boxes are 60 units wide at text size 24.
  for (const PackCase& c : kPacks) {
    SCOPED_TRACE(c.name);
    Pack pack = ReadPack(c.name);
    ASSERT_EQ(pack.glyphs.size(), 94u);
    for (const char* text : {"100.0", "-50.0", "Drift", "0.0"}) {
      SCOPED_TRACE(text);
      EXPECT_LE(WidthNeeded(pack, text, 24), 60.0f);
    }
  }
}

// On the GL context: every glyph's PNG data becomes an image, as the game's
// pack loader makes them.
typedef tyn_test::ContentGLTest ContentFontsInTheEngine;

TEST_F(ContentFontsInTheEngine, EveryGlyphBecomesAnImage)
{
  for (const PackCase& c : kPacks) {
    SCOPED_TRACE(c.name);
    Pack pack = ReadPack(c.name);
    unsigned id = 1;
    for (const Glyph& g : pack.glyphs) {
      MakeMemblock(g.png);
      TYN::CreateImageFromPNGMemblock(id, 1);
      cImage* image = TYN::GetImagePtr(id++);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetWidth(), c.refSize);
      EXPECT_TRUE(image->HasTransparency());
    }
    EXPECT_EQ(tyn_test::TakeReports(), std::vector<std::string>{});
  }
}

}  // namespace
