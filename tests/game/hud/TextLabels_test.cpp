// Text labels on the font packs: layouts as tables of texts, boxes and
// alignments against the glyph sprites they place, the glyph sizing with the
// image's centre strip (read back from a drawn frame), the image elements,
// and the decoding of stored texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HudTest.h"
#include "game/hud/TextLabels.h"

namespace {

using hud_test::ReadSprite;
using hud_test::RGB;
using hud_test::SpriteExists;

// A glyph where the layout should put it: its character and top-left corner.
struct Placed {
  char c;
  float x, y;
};

class TextLabels : public hud_test::HudTest {
 protected:
  // A screen panel at (panelX, panelY) holding one steady text element of
  // text size 20 with its offset, box, alignment and wrapping, laid out by
  // one update of the HUD panels.
  HudElement& Lay(const std::string& text, float boxWidth, float boxHeight, int32_t alignment = 0,
                  bool wrap = false, float panelX = 0, float panelY = 0, float elementX = 0,
                  float elementY = 0)
  {
    HudPanel panel(1);
    panel.x = panelX;
    panel.y = panelY;
    panel.defaultTextSize = 20;
    HudElement element(elementX, elementY, boxWidth, boxHeight, 1, alignment, text);
    element.wrap = wrap;
    element.fadeMode = 0;
    panel.AddElement(element);
    g_HudPanels.panels.push_back(panel);
    g_HudPanels.Update();
    return Element();
  }
  HudElement& Element() { return g_HudPanels.panels.back().elements.back(); }

  // The element's glyph sprites against the expected places, each with the
  // image of its character and the width of its advance.
  void ExpectPlaced(const std::vector<Placed>& expected)
  {
    const HudElement& element = Element();
    ASSERT_EQ(element.glyphs.size(), expected.size());
    const FontPack& pack = g_FontPacks.packs[0];
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "glyph " << i << " '" << expected[i].c << "'");
      const HudGlyph& item = element.glyphs[i];
      ASSERT_GE(item.charIndex, 0);
      EXPECT_EQ(element.text[size_t(item.charIndex)], expected[i].c);
      const hud_test::SpriteState s = ReadSprite(item.id);
      EXPECT_NEAR(s.x, expected[i].x, 1e-3);
      EXPECT_NEAR(s.y, expected[i].y, 1e-3);
      EXPECT_NEAR(s.width, expected[i].c == 'M' ? 20 : 10, 1e-3);
      EXPECT_NEAR(s.height, 20, 1e-3);
      EXPECT_TRUE(s.visible);
      EXPECT_EQ(s.image, uint32_t(pack.GlyphImage(uint32_t(expected[i].c))));
    }
  }
};

// Text size 20: a glyph is 10 wide and moves the pen 8, 'M' 20 and 16; a
// space is 5; lines are 20 apart.
TEST_F(TextLabels, LayoutsPlaceEachGlyphByTheRules)
{
  struct Case {
    const char* what;
    std::string text;
    float boxWidth, boxHeight;
    int32_t alignment;
    bool wrap;
    std::vector<Placed> glyphs;
  };
  const Case cases[] = {
      {"pen at 0.8 of each advance, a space between",
       "AB C",
       100,
       40,
       0,
       false,
       {{'A', 0, 0}, {'B', 8, 0}, {'C', 21, 0}}},
      {"a wide glyph", "AMA", 100, 40, 0, false, {{'A', 0, 0}, {'M', 8, 0}, {'A', 24, 0}}},
      {"a space at the start of a line is dropped", " A\r B", 100, 40, 0, false, {{'A', 0, 0}, {'B', 0, 20}}},
      {"two spaces count as one", "A  B", 100, 40, 0, false, {{'A', 0, 0}, {'B', 13, 0}}},
      {"a carriage return starts a line without wrapping",
       "AB\rC",
       100,
       40,
       0,
       false,
       {{'A', 0, 0}, {'B', 8, 0}, {'C', 0, 20}}},
      {"a line feed and a tab are ignored", "A\n\tB", 100, 40, 0, false, {{'A', 0, 0}, {'B', 8, 0}}},
      {"a glyph without advance is laid out as a space",
       "A!B",
       100,
       40,
       0,
       false,
       {{'A', 0, 0}, {'B', 13, 0}}},
      {"a code past the pack is laid out as a space", "A{B", 100, 40, 0, false, {{'A', 0, 0}, {'B', 13, 0}}},
      {"centred", "AB", 100, 40, 1, false, {{'A', 39.5f, 0}, {'B', 47.5f, 0}}},
      {"right-aligned", "AB", 100, 40, 2, false, {{'A', 79, 0}, {'B', 87, 0}}},
      {"a wrap at a space that the next glyph overflows",
       "AB CD",
       30,
       40,
       0,
       true,
       {{'A', 0, 0}, {'B', 8, 0}, {'C', 0, 20}, {'D', 8, 20}}},
      {"a wrap moves the word after the last space",
       "A BCD",
       30,
       40,
       0,
       true,
       {{'A', 0, 0}, {'B', 0, 20}, {'C', 8, 20}, {'D', 16, 20}}},
      {"both lines of a wrap are aligned",
       "A BCD",
       30,
       40,
       2,
       true,
       {{'A', 12, 0}, {'B', 1, 20}, {'C', 9, 20}, {'D', 17, 20}}},
      {"a word without a space breaks where it overflows",
       "ABCD",
       30,
       40,
       0,
       true,
       {{'A', 0, 0}, {'B', 8, 0}, {'C', 16, 0}, {'D', 0, 20}}},
      {"without wrapping a long first line keeps what fits, unaligned",
       "ABCD",
       30,
       40,
       2,
       false,
       {{'A', 0, 0}, {'B', 8, 0}, {'C', 16, 0}}},
      {"a long later line is dropped whole", "A\rBCDE", 30, 40, 2, false, {{'A', 17, 0}}},
      {"a second line below the box is dropped; the first stays aligned",
       "AB CD",
       30,
       30,
       1,
       true,
       {{'A', 4.5f, 0}, {'B', 12.5f, 0}}},
      {"a box lower than a line holds nothing", "AB", 100, 10, 0, false, {}},
      {"an empty text", "", 100, 40, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_HudPanels = HudPanels();
    Lay(c.text, c.boxWidth, c.boxHeight, c.alignment, c.wrap);
    ExpectPlaced(c.glyphs);
    EXPECT_FALSE(Element().needsLayout);
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
  }
}

TEST_F(TextLabels, APackWithoutReferenceSizeOrAFontWithoutPackShowsNothing)
{
  FontPack unsized = g_FontPacks.packs[0];
  unsized.refSize = 0;
  g_FontPacks.packs.push_back(unsized);
  for (int32_t font : {1, 2}) {
    SCOPED_TRACE(font);
    g_HudPanels = HudPanels();
    HudPanel panel(1);
    panel.defaultTextSize = 20;
    HudElement element(0, 0, 100, 40, 1, 0, "AB C");
    element.fontPack = font;
    panel.AddElement(element);
    g_HudPanels.panels.push_back(panel);
    g_HudPanels.Update();
    EXPECT_TRUE(Element().glyphs.empty());
    EXPECT_FALSE(Element().needsLayout);
  }
  g_FontPacks.packs.resize(1);
}

TEST_F(TextLabels, TheElementOffsetCountsTwice)
{
  Lay("AB", 100, 40, 0, false, 100, 200, 5, 3);
  ExpectPlaced({{'A', 110, 206}, {'B', 118, 206}});
  EXPECT_FLOAT_EQ(g_HudLayout.elementX, 105);
  EXPECT_FLOAT_EQ(g_HudLayout.elementY, 203);
}

TEST_F(TextLabels, RelayoutsReuseTheItemsAndGiveBackTheSurplus)
{
  HudElement& element = Lay("ABC", 100, 40);
  std::vector<int32_t> ids;
  for (const HudGlyph& item : element.glyphs) ids.push_back(item.id);
  const int32_t live = g_Assets.liveSprites;

  element.needsLayout = true;
  g_HudPanels.Update();
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Element().glyphs[i].id, ids[i]);
  EXPECT_EQ(g_Assets.liveSprites, live);

  ASSERT_TRUE(Element().SetText("X"));
  g_HudPanels.Update();
  ASSERT_EQ(Element().glyphs.size(), 1u);
  EXPECT_EQ(Element().glyphs[0].id, ids[0]);
  EXPECT_FALSE(SpriteExists(ids[1]));
  EXPECT_FALSE(SpriteExists(ids[2]));
  EXPECT_EQ(g_Assets.liveSprites, live - 2);
  EXPECT_EQ(g_Assets.nextSpriteId, ids[1]);
}

TEST_F(TextLabels, GlyphsTakeTheElementColourAndStartWithNoRecordedAlpha)
{
  HudPanel panel(1);
  panel.defaultTextSize = 20;
  HudElement element(0, 0, 100, 40, 1, 0, "A");
  element.fadeMode = 0;
  element.colour[0] = 10;
  element.colour[1] = 20;
  element.colour[2] = 30;
  element.colour[3] = 40;
  panel.AddElement(element);
  g_HudPanels.panels.push_back(panel);
  g_HudPanels.Update();
  const HudGlyph& item = Element().glyphs.at(0);
  EXPECT_EQ(item.kind, 1);
  EXPECT_EQ(item.alpha, 0);
  EXPECT_FLOAT_EQ(item.size, 20);
  EXPECT_FLOAT_EQ(item.advanceWidth, 10);
  const hud_test::SpriteState s = ReadSprite(item.id);
  EXPECT_EQ(s.red, 10u);
  EXPECT_EQ(s.green, 20u);
  EXPECT_EQ(s.blue, 30u);
  EXPECT_EQ(s.alpha, 40u);
}

// The drawn frame: a half-wide glyph shows the white middle of its image, a
// full-wide one the whole image from red to blue. Each pixel of the window
// shows what lies at its centre, read across a row through both glyphs and
// down a column through 'A' (a pixel whose centre falls on an edge may show
// either side).
TEST_F(TextLabels, NarrowGlyphsShowTheCentreStripOfTheirImage)
{
  Lay("A M", 100, 100, 0, false, 100, 100);
  TYN::ClearScreen();
  TYN::Render();
  const RGB white = {255, 255, 255}, red = {255, 0, 0}, blue = {0, 0, 255}, black = {0, 0, 0};
  // What the frame shows from one place to the next along a line, in
  // virtual units; black elsewhere.
  struct Span {
    float from, to;
    RGB colour;
  };
  // 'A' covers 100 to 110 with the image's middle columns; 'M' covers 113
  // to 133 with all eight, 2.5 units each. Both cover 100 to 120 down.
  const std::vector<Span> across = {{100, 110, white}, {113, 118, red}, {118, 128, white}, {128, 133, blue}};
  const std::vector<Span> down = {{100, 120, white}};
  const tyn_test::Area viewport = hud_test::Viewport();
  const float unitsX = hud_test::UnitsPerPixelX(), unitsY = hud_test::UnitsPerPixelY();
  // Each pixel along a line whose centre lies from `from` to `to` units from
  // the virtual area's edge (`offset` pixels into the window) against the
  // colour there, but for those within a hundredth of a unit of an edge;
  // the colours that were read.
  auto readAlong = [&](const std::vector<Span>& spans, int offset, float units, float from, float to,
                       auto pixel) {
    std::vector<RGB> read;
    for (int i = offset + int(from / units); (float(i - offset) + 0.5f) * units < to; ++i) {
      const float at = (float(i - offset) + 0.5f) * units;
      RGB colour = black;
      bool onAnEdge = false;
      for (const Span& span : spans) {
        onAnEdge = onAnEdge || std::fabs(at - span.from) < 0.01f || std::fabs(at - span.to) < 0.01f;
        if (at > span.from && at < span.to) colour = span.colour;
      }
      if (onAnEdge) continue;
      EXPECT_EQ(pixel(i), colour) << "pixel " << i << " at " << at;
      read.push_back(colour);
    }
    return read;
  };
  // The row of pixels under the point 110.5 down, through both glyphs, and
  // the column under 104.5 across, through 'A'.
  const int row = viewport.y + int(110.5f / unitsY), column = viewport.x + int(104.5f / unitsX);
  const std::vector<RGB> seenAcross =
      readAlong(across, viewport.x, unitsX, 95, 138, [&](int x) { return hud_test::WindowPixel(x, row); });
  const std::vector<RGB> seenDown =
      readAlong(down, viewport.y, unitsY, 95, 125, [&](int y) { return hud_test::WindowPixel(column, y); });
  // Each span and the black beside it had a pixel read, in a small window
  // too.
  auto seen = [](const std::vector<RGB>& read, const RGB& colour) {
    return std::count(read.begin(), read.end(), colour);
  };
  for (const RGB& colour : {white, red, blue, black}) EXPECT_GT(seen(seenAcross, colour), 0);
  for (const RGB& colour : {white, black}) EXPECT_GT(seen(seenDown, colour), 0);
}

TEST_F(TextLabels, ImageElementsTakeTheirImageOnceAndKeepTheirSprite)
{
  AssetEntry sight;
  sight.name = "sight";
  sight.id = g_FontPacks.packs[0].glyphs[0].imageId;
  g_Assets.images.Add(sight.name, sight);

  HudPanel panel(1);
  panel.x = 100;
  panel.y = 50;
  panel.AddElement(HudElement(5, 6, 24, 12, 2, 0, "sight"));
  panel.AddElement(HudElement(0, 0, 30, 10, 2, 0, "nothing"));
  g_HudPanels.panels.push_back(panel);
  g_HudPanels.Update();
  HudPanel& laid = g_HudPanels.panels.back();
  ASSERT_EQ(laid.elements[0].glyphs.size(), 1u);
  const int32_t id = laid.elements[0].glyphs[0].id;
  hud_test::SpriteState s = ReadSprite(id);
  EXPECT_FLOAT_EQ(s.x, 110);
  EXPECT_FLOAT_EQ(s.y, 62);
  EXPECT_FLOAT_EQ(s.width, 24);
  EXPECT_FLOAT_EQ(s.height, 12);
  EXPECT_EQ(s.image, uint32_t(sight.id));
  EXPECT_EQ(laid.elements[0].text, "");
  // A name the registry does not hold: a plain sprite of the element's size.
  ASSERT_EQ(laid.elements[1].glyphs.size(), 1u);
  s = ReadSprite(laid.elements[1].glyphs[0].id);
  EXPECT_EQ(s.image, 0u);
  EXPECT_FLOAT_EQ(s.width, 30);

  // Moved and laid out again, the element keeps its one sprite and image.
  laid.x = 200;
  laid.elements[0].needsLayout = true;
  g_HudPanels.Update();
  ASSERT_EQ(laid.elements[0].glyphs.size(), 1u);
  EXPECT_EQ(laid.elements[0].glyphs[0].id, id);
  s = ReadSprite(id);
  EXPECT_FLOAT_EQ(s.x, 210);
  EXPECT_EQ(s.image, uint32_t(sight.id));
}

TEST_F(TextLabels, StoredTextsDecodeFromTheLastPair)
{
  // A pair (lo, hi) stands for lo + 16 x hi - 1000: "0@" is 'H' (48 + 1024
  // - 1000 = 72), "Q@" is 'i' (81 + 1024 - 1000 = 105), "%=" is code 13.
  struct Case {
    const char* stored;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""}, {"x", ""}, {"0@", "H"}, {"Q@0@", "Hi"}, {"xQ@0@", "Hi"}, {"0@%=Q@", "i\rH"}, {"  0@", "H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(DecodeStoredText(c.stored), c.shown);
  }
}

}  // namespace
