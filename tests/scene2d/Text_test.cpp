// Text objects on the GL context, one virtual unit per pixel: layout as a
// table of metrics in the built-in letters (10 x 16 pixels each, so 10
// units wide at size 16), the letters of code points, slots that grow,
// rotation, TrueType snapping, widths and display changes, drawing where
// the metrics say, scissor, batches, and images that go while texts show
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scene2DGL.h"
#include "core/input/Joystick.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "render/Image.h"
#include "scene2d/Font.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"
#include "scene2d/Text.h"

namespace {

using tyn_test::RGB;

struct LayoutCase {
  const char* name;
  const char* text;
  int alignment;
  float maxWidth, spacing, lineSpacing;
  int lines;
  float totalWidth, totalHeight;
  unsigned int index;  // a character and its place
  float charX, charY;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TextTest : public tyn_test::Scene2DGLTest {
 protected:
  void TearDown() override
  {
    TYN::UseTrueTypeDefaultFont(0);
    Scene2DGLTest::TearDown();
  }

  // The box of the lit pixels (red above 96) in a region of the screen (all
  // -1 when none) and the brightest of them.
  static void LitBox(int x0, int y0, int x1, int y1, int box[4], RGB* colour = nullptr)
  {
    box[0] = box[1] = box[2] = box[3] = -1;
    unsigned char* data = nullptr;
    cRenderer::ReadScreenPixels(&data, 0, 0, kWidth, kHeight);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = data + (size_t(kHeight - 1 - y) * kWidth + x) * 4;
        if (p[0] < 96) continue;  // the letters have red in them
        if (colour && p[0] + p[1] + p[2] > (*colour)[0] + (*colour)[1] + (*colour)[2])
          *colour = {p[0], p[1], p[2]};
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0 || y < box[1]) box[1] = y;
        if (x > box[2]) box[2] = x;
        if (y > box[3]) box[3] = y;
      }
    }
    delete[] data;
  }
};

class TextLayout : public TextTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TextLayout, Metrics)
{
  const LayoutCase& c = GetParam();
  cText text(4);
  text.SetSize(16);
  text.SetAlignment(c.alignment);
  text.SetMaxWidth(c.maxWidth);
  text.SetSpacing(c.spacing);
  text.SetLineSpacing(c.lineSpacing);
  text.SetPosition(100, 50);
  text.SetString(c.text);
  EXPECT_EQ(text.GetLineCount(), c.lines);
  EXPECT_FLOAT_EQ(text.GetTotalWidth(), c.totalWidth);
  EXPECT_FLOAT_EQ(text.GetTotalHeight(), c.totalHeight);
  EXPECT_FLOAT_EQ(text.GetCharX(c.index), c.charX);
  EXPECT_FLOAT_EQ(text.GetCharY(c.index), c.charY);
}

const LayoutCase kLayoutCases[] = {
    {"left", "abc", 0, 0, 0, 0, 1, 30, 16, 2, 20, 0},
    {"centre", "abc", 1, 0, 0, 0, 1, 30, 16, 0, -15, 0},
    {"right", "abc", 2, 0, 0, 0, 1, 30, 16, 0, -30, 0},
    {"line feed", "ab\ncd", 0, 0, 0, 0, 2, 20, 32, 3, 0, 16},
    {"ends in a line feed", "ab\n", 0, 0, 0, 0, 2, 20, 16, 1, 10, 0},
    {"empty", "", 0, 0, 0, 3, 1, 0, -3, 99, 0, 0},
    {"more than five characters", "abcdefghij", 0, -5, 0, 0, 2, 60, 32, 6, 0, 16},
    {"no wrapping", "abcdefghij", 0, 0, 0, 0, 1, 100, 16, 9, 90, 0},
    {"wraps at the last space", "ab cd ef", 0, 55, 0, 0, 2, 50, 32, 3, 0, 16},
    {"wraps a word without a space", "abcdefgh", 0, 35, 0, 0, 3, 30, 48, 7, 10, 32},
    {"centred without its space", "ab cd", 1, 35, 0, 0, 2, 30, 32, 0, -10, 0},
    {"right without its line feed", "ab\ncd", 2, 0, 0, 0, 2, 20, 32, 0, -20, 0},
    {"character spacing", "abc", 0, 0, 2, 0, 1, 34, 16, 2, 24, 0},
    {"line spacing", "a\nb", 0, 0, 0, 4, 2, 10, 36, 2, 0, 20},
    {"counted wrap at a space", "ab cd", 0, -3, 0, 0, 2, 30, 32, 3, 0, 16},
    {"control characters take no room", "a\tb", 0, 0, 0, 0, 1, 20, 16, 2, 10, 0},
    {"alignment clamped", "abc", 7, 0, 0, 0, 1, 30, 16, 0, -30, 0},
};

INSTANTIATE_TEST_SUITE_P(Bitmap, TextLayout, ::testing::ValuesIn(kLayoutCases));

TEST_F(TextTest, SlotsGrowWithTheStringAndNeverShrink)
{
  cText text(2);
  EXPECT_EQ(text.GetCapacity(), 2u);
  text.SetString("abcdef");
  EXPECT_EQ(text.GetCapacity(), 6u);
  EXPECT_EQ(text.GetLength(), 6u);
  for (unsigned int k = 0; k < 6; ++k) EXPECT_TRUE(text.GetCharSprite(k)->GetVisible()) << k;
  text.SetString("ab");
  EXPECT_EQ(text.GetCapacity(), 6u);
  EXPECT_EQ(text.GetLength(), 2u);
  for (unsigned int k = 2; k < 6; ++k) EXPECT_FALSE(text.GetCharSprite(k)->GetVisible()) << k;
  EXPECT_EQ(text.GetChar(1), unsigned('b'));
  EXPECT_EQ(text.GetChar(2), 0u);
  EXPECT_FLOAT_EQ(text.GetCharWidth(6), 0);
  EXPECT_FLOAT_EQ(text.GetCharX(6), 0);
}

TEST_F(TextTest, CodePointsShowTheirWindows1252LetterOrAQuestionMark)
{
  cText text(0);
  // Euro sign, Y with diaeresis, e acute, Omega, A.
  text.SetString(
      "\xE2\x82\xAC\xC5\xB8\xC3\xA9\xCE\xA9"
      "A");
  cImage** letters = cText::GetDefaultFontImage()->GetLetterImages();
  cImage** extended = cText::GetDefaultExtendedFontImage()->GetExtendedLetterImages();
  EXPECT_EQ(text.GetChar(0), 0x20ACu);
  EXPECT_EQ(text.GetCharSprite(0)->GetImage(), extended[0x80 - 128]);
  EXPECT_EQ(text.GetCharSprite(1)->GetImage(), extended[0x9F - 128]);
  EXPECT_EQ(text.GetCharSprite(2)->GetImage(), extended[0xE9 - 128]);
  EXPECT_EQ(text.GetCharSprite(3)->GetImage(), letters['?' - 32]);
  EXPECT_EQ(text.GetCharSprite(4)->GetImage(), letters['A' - 32]);
}

TEST_F(TextTest, RotationTurnsTheLinesAboutThePosition)
{
  cText text(2);
  text.SetSize(16);
  text.SetPosition(100, 100);
  text.SetString("ab");
  text.SetAngleRad(3.14159265f / 2);
  // A quarter turn: the line runs down the screen from the position.
  EXPECT_NEAR(text.GetCharX(0), -13, 1e-4);
  EXPECT_NEAR(text.GetCharY(0), -3, 1e-4);
  EXPECT_NEAR(text.GetCharX(1), -13, 1e-4);
  EXPECT_NEAR(text.GetCharY(1), 7, 1e-4);
  EXPECT_NEAR(text.GetCharSprite(1)->GetAngleRad(), 3.14159265f / 2, 1e-5);
  text.Draw();
  int box[4];
  LitBox(60, 60, 160, 160, box);
  // The two cells turned: 16 x 20 units to the left of x = 100.
  EXPECT_GE(box[0], 84);
  EXPECT_LE(box[2], 100);
  EXPECT_GE(box[1], 100);
  EXPECT_LE(box[3], 120);
}

TEST_F(TextTest, NewTextsFollowTheDefaultFontMode)
{
  TYN::UseTrueTypeDefaultFont(1);
  cText trueType(1);
  EXPECT_EQ(trueType.GetFont(), cFont::GetDefault());
  EXPECT_TRUE(trueType.GetFlags() & cText::kTrueType);
  ASSERT_NE(trueType.GetFace(), nullptr);
  EXPECT_EQ(trueType.GetFace()->GetPixelSize(), 4);
  TYN::UseTrueTypeDefaultFont(0);
  cText bitmap(1);
  EXPECT_EQ(bitmap.GetFont(), nullptr);
  EXPECT_FALSE(bitmap.GetFlags() & cText::kTrueType);
}

TEST_F(TextTest, TrueTypeTextSnapsToPixelsAndAdvancesByItsGlyphs)
{
  cText text(8);
  text.SetFont(nullptr);
  text.SetSize(16);
  text.SetPosition(10.4f, 20.6f);
  text.SetString("Wil\tl ");
  EXPECT_FLOAT_EQ(text.GetX(), 10.4f);
  EXPECT_FLOAT_EQ(text.GetLineHeight(), 16);
  ASSERT_NE(text.GetFace(), nullptr);
  EXPECT_EQ(text.GetFace()->GetPixelSize(), 16);
  EXPECT_FLOAT_EQ(text.GetGlyphScale(), 1);
  for (unsigned int k = 0; k < 5; ++k) {
    // Pen positions on whole pixels, each the previous plus its advance.
    const float pen = text.GetX() + text.GetCharX(k);
    EXPECT_FLOAT_EQ(pen, std::floor(pen)) << k;
    EXPECT_FLOAT_EQ(text.GetCharX(k + 1) - text.GetCharX(k), text.GetCharWidth(k)) << k;
    EXPECT_FLOAT_EQ(text.GetCharY(k), 21 - 20.6f) << k;
  }
  // Proportional widths; the tab is four spaces.
  EXPECT_GT(text.GetCharWidth(0), text.GetCharWidth(1));
  EXPECT_FLOAT_EQ(text.GetCharWidth(3), 4 * text.GetCharWidth(5));
  // A move that stays within a pixel moves nothing.
  const float before = text.GetCharSprite(0)->GetX();
  text.SetPosition(10.2f, 20.6f);
  EXPECT_FLOAT_EQ(text.GetCharSprite(0)->GetX(), before);
  text.SetPosition(12.4f, 20.6f);
  EXPECT_FLOAT_EQ(text.GetCharSprite(0)->GetX(), before + 2);
  // Bold widens every glyph by one pixel at 16 pixels; the tab stays.
  const float width = text.GetTotalWidth();
  text.SetBold(1);
  EXPECT_FLOAT_EQ(text.GetTotalWidth(), width + 5);
}

TEST_F(TextTest, TrueTypeWrapsAtTheWidthOfItsWords)
{
  cText text(16);
  text.SetFont(nullptr);
  text.SetSize(16);
  text.SetString("Hello hi");
  const float hello = text.GetCharX(6);  // "Hello " with its space
  text.SetMaxWidth(hello + 1);
  EXPECT_EQ(text.GetLineCount(), 2);
  EXPECT_FLOAT_EQ(text.GetCharX(6), 0);
  EXPECT_FLOAT_EQ(text.GetCharY(6) - text.GetCharY(0), 16);
  EXPECT_FLOAT_EQ(text.GetTotalHeight(), 32);
}

TEST_F(TextTest, TrueTypeFollowsTheDisplayOnTheNextDraw)
{
  cText text(4);
  text.SetFont(nullptr);
  text.SetSize(16);
  text.SetString("Ab");
  ASSERT_EQ(text.GetFace()->GetPixelSize(), 16);
  // Half a unit per pixel: the glyphs are rendered at 32 pixels.
  TYN::SetVirtualResolution(kWidth / 2, kHeight / 2);
  text.Draw();
  ASSERT_NE(text.GetFace(), nullptr);
  EXPECT_EQ(text.GetFace()->GetPixelSize(), 32);
  EXPECT_FLOAT_EQ(text.GetLineHeight(), 16);
  EXPECT_EQ(text.GetCharSprite(0)->GetGlyph()->GetCode(), unsigned('A'));
  EXPECT_NEAR(text.GetCharSprite(0)->GetHeight(),
              float(text.GetCharSprite(0)->GetGlyph()->GetHeight()) * 0.5f, 1e-4);
  // A size between pixel sizes rounds to whole pixels.
  text.SetSize(16.3f);
  EXPECT_EQ(text.GetFace()->GetPixelSize(), 33);
  EXPECT_FLOAT_EQ(text.GetLineHeight(), 16.5f);
}

TEST_F(TextTest, EachModeDrawsWhereItsMetricsSay)
{
  for (int trueType = 0; trueType < 2; ++trueType) {
    TYN::ClearScreen();
    cText text(2);
    if (trueType) text.SetFont(nullptr);
    text.SetSize(32);
    text.SetColor(255, 0, 0, 255);
    text.FixToScreen(1);
    text.SetPosition(50, 40);
    text.SetString("H");
    text.Draw();
    const cSprite* sprite = text.GetCharSprite(0);
    int box[4];
    RGB colour = {0, 0, 0};
    LitBox(0, 0, 200, 150, box, &colour);
    ASSERT_GE(box[0], 0) << "nothing drawn, TrueType " << trueType;
    EXPECT_GE(colour[0], 200) << trueType;
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 0);
    EXPECT_GE(box[0], int(std::floor(sprite->GetX()))) << trueType;
    EXPECT_GE(box[1], int(std::floor(sprite->GetY()))) << trueType;
    EXPECT_LE(box[2], int(std::ceil(sprite->GetX() + sprite->GetWidth()))) << trueType;
    EXPECT_LE(box[3], int(std::ceil(sprite->GetY() + sprite->GetHeight()))) << trueType;
    // The letter fills most of its box: an H reaches near both sides.
    EXPECT_LE(box[3] - box[1], 32);
    EXPECT_GE(box[3] - box[1], 16) << trueType;
    EXPECT_GE(box[0], 50);
    EXPECT_LE(box[1] - 40, 12) << trueType;
  }
}

TEST_F(TextTest, ScissorCutsTheText)
{
  cText text(4);
  text.SetSize(32);
  text.FixToScreen(1);
  text.SetPosition(10, 10);
  text.SetString("HHHH");  // four 20-unit letters
  text.SetScissor(10, 10, 30, 42);
  text.Draw();
  int box[4];
  LitBox(0, 0, 160, 80, box);
  ASSERT_GE(box[0], 0);
  EXPECT_GE(box[0], 10);
  EXPECT_LT(box[2], 30);
  // The user scissor is back afterwards: a sprite drawn next is whole.
  Place(1, 40, 60, 20, 20, tyn_test::kGreen, 0);
  TYN::g_Sprites.GetItem(1)->Draw();
  EXPECT_EQ(Pixel(55, 75), tyn_test::kGreen);
}

TEST_F(TextTest, DrawsInBatchesPerTexture)
{
  cText text(0);
  text.SetSize(16);
  text.SetString(
      "a\xC3\xA9"
      "b");
  {
    tyn_test::GLRecorder draws;
    text.Draw();
    // The extended letters first, then the others.
    EXPECT_EQ(tyn_test::DrawCounts(), (std::vector<int>{6, 12}));
  }
  // More characters than one batch holds, all on screen.
  const std::string many(cText::kBatchLimit + 1, 'x');
  text.SetSize(1);
  text.SetMaxWidth(300);
  text.SetString(many.c_str());
  tyn_test::GLRecorder draws;
  text.Draw();
  EXPECT_EQ(tyn_test::DrawCounts(), (std::vector<int>{6 * cText::kBatchLimit, 6}));
}

TEST_F(TextTest, AFontImageThatGoesGivesWayToTheDefaultLetters)
{
  cImage* own = new cImage();
  std::vector<unsigned char> pixels(160 * 96 * 4, 255);
  own->LoadFromData(160, 96, pixels.data(), cImage::FORMAT_RGBA);
  cText text(2);
  text.SetFont(nullptr);
  text.SetFontImage(own);
  EXPECT_FALSE(text.GetFlags() & cText::kTrueType);
  text.SetString("Ab");
  EXPECT_EQ(text.GetCharSprite(0)->GetImage(), own->GetLetterImages()['A' - 32]);
  delete own;
  EXPECT_EQ(text.GetCharSprite(0)->GetImage(), cText::GetDefaultFontImage()->GetLetterImages()['A' - 32]);
  text.Draw();

  // The default itself going: the built-in letters are loaded again.
  cImage* builtin = cText::GetDefaultFontImage();
  EXPECT_STREQ(builtin->GetPath(), "ascii.png");
  delete builtin;
  cImage* again = cText::GetDefaultFontImage();
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->GetPath(), "ascii.png");
  EXPECT_EQ(text.GetCharSprite(0)->GetImage()->GetParent(), again);
  text.Draw();
}

TEST_F(TextTest, ATextLeavesTheDrawListWhenItGoes)
{
  cText* text = new cText(2);
  text->SetSpriteManager(&TYN::g_SpriteMgr);
  text->SetDepth(3);
  text->SetDepth(4);
  int entries = 0;
  for (TYN::DrawListEntry* e = TYN::g_SpriteMgr.GetFirstEntry(); e; e = e->next) entries += e->object == text;
  EXPECT_EQ(entries, 1);
  delete text;
  for (TYN::DrawListEntry* e = TYN::g_SpriteMgr.GetFirstEntry(); e; e = e->next)
    EXPECT_NE(e->type, unsigned(TYN::DrawListEntry::kText));
}

TEST_F(TextTest, AVirtualButtonsLabelSitsCentredOnIt)
{
  Place(1, 100, 60, 80, 64, tyn_test::kBlue, 0);
  cScreenButton button;
  button.m_bVisible = 1;
  button.m_pUpSprite = TYN::g_Sprites.GetItem(1);
  cText label(4);
  label.SetColor(255, 255, 0, 255);
  label.SetString("OK");
  button.m_pLabel = &label;
  button.Draw();
  // A quarter of the button's height, centred across it, an eighth of the
  // height above its middle.
  EXPECT_FLOAT_EQ(label.GetSize(), 16);
  EXPECT_EQ(label.GetAlignment(), 1);
  EXPECT_FLOAT_EQ(label.GetX(), 140);
  EXPECT_FLOAT_EQ(label.GetY(), 84);
  int box[4];
  RGB colour = {0, 0, 0};
  LitBox(100, 60, 180, 124, box, &colour);
  EXPECT_EQ(colour[2], 0);  // the yellow letters, over the blue
  EXPECT_GE(box[0], 130);
  EXPECT_LE(box[2], 150);
  EXPECT_GE(box[1], 84);
  EXPECT_LE(box[3], 100);
  button.m_pUpSprite = nullptr;
}

}  // namespace
