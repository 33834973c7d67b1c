// Fonts, faces and glyph pages on the GL context: the face metrics of the
// built-in font, pages that grow, repack and evict without losing a glyph in
// use, a second page when one is full, face ageing, file fonts through the
// engine's files, and the messages of misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene2DGL.h"
#include "core/base/File.h"
#include "render/Image.h"
#include "scene2d/Font.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::LastError;

// A font of its own for each test: the built-in font's bytes in memory.
cFont* NewBuiltinCopy()
{
  return new cFont(cFont::GetDefault()->GetData(), cFont::GetDefault()->GetDataSize());
}

class FontTest : public tyn_test::Scene2DGLTest {
 protected:
  void TearDown() override
  {
    tyn_test::CaptureReports(false);
    Scene2DGLTest::TearDown();
  }

  // Every glyph still in the face sits on its page inside the page, its
  // texels equal to its bitmap, its sub-image's rectangle on those texels,
  // and no two glyphs with their borders overlap.
  static void ExpectPagesHold(cFontFace* face, const std::vector<cFontImage*>& glyphs)
  {
    std::vector<const cFontImage*> present;
    for (cFontImage* glyph : glyphs) {
      if (face->FindGlyph(glyph->GetCode(), glyph->GetKey() >> 21) == glyph) present.push_back(glyph);
    }
    for (int p = 0; p < face->GetPageCount(); ++p) {
      cImage* page = face->GetPage(p);
      unsigned char* texels = nullptr;
      page->ReadTexturePixels(&texels);
      ASSERT_NE(texels, nullptr);
      const int width = page->GetWidth(), height = page->GetHeight();
      for (const cFontImage* glyph : present) {
        const cImage* image = glyph->GetImage();
        if (image->GetParent() != page) continue;
        const int x = glyph->GetPageX(), y = glyph->GetPageY(), w = glyph->GetWidth(), h = glyph->GetHeight();
        ASSERT_GE(x, 1);
        ASSERT_GE(y, 1);
        ASSERT_LE(x + w + 1, width);
        ASSERT_LE(y + h + 1, height);
        EXPECT_FLOAT_EQ(image->GetU1(), float(x) / width);
        EXPECT_FLOAT_EQ(image->GetV1(), float(y) / height);
        EXPECT_FLOAT_EQ(image->GetV2(), float(y + h) / height);
        int wrong = 0;
        for (int row = 0; row < h; ++row) {
          for (int col = 0; col < w; ++col)
            wrong += texels[(size_t(y + row) * width + x + col) * 4 + 3] != glyph->GetBitmap()[row * w + col];
        }
        EXPECT_EQ(wrong, 0) << "glyph " << glyph->GetCode();
        for (const cFontImage* other : present) {
          if (other == glyph || other->GetImage()->GetParent() != page) continue;
          const bool apart =
              other->GetPageX() >= x + w + 2 || x >= other->GetPageX() + other->GetWidth() + 2 ||
              other->GetPageY() >= y + h + 2 || y >= other->GetPageY() + other->GetHeight() + 2;
          EXPECT_TRUE(apart) << glyph->GetCode() << " and " << other->GetCode();
        }
      }
      delete[] texels;
    }
  }
};

// The numbers follow from the built-in font's box (-573 to 2187 in 2048
// units per em): the FreeType size is the largest whose rounded ascent and
// descent fit the pixel size.
struct FaceCase {
  int asked, pixelSize, ftPixelSize, baseline, pageWidth;
};

TEST_F(FontTest, FaceSizesFitTheirLineBox)
{
  const FaceCase cases[] = {
      {2, 3, 2, 2, 1024},     {13, 13, 9, 10, 1024},  {16, 16, 12, 13, 1024},
      {29, 29, 22, 23, 1024}, {30, 30, 22, 24, 2048}, {500, 200, 148, 159, 2048},
  };
  cFont* font = NewBuiltinCopy();
  for (const FaceCase& c : cases) {
    cFontFace* face = font->GetFace(c.asked);
    ASSERT_NE(face, nullptr) << c.asked;
    EXPECT_EQ(face->GetPixelSize(), c.pixelSize) << c.asked;
    EXPECT_EQ(face->GetFTPixelSize(), c.ftPixelSize) << c.asked;
    EXPECT_EQ(face->GetBaseline(), c.baseline) << c.asked;
    EXPECT_EQ(face->GetPageWidth(), c.pageWidth) << c.asked;
    EXPECT_EQ(font->GetFace(c.pixelSize), face);
    // Every glyph lies inside the line box, give or take a pixel of
    // rounding.
    for (unsigned int code : {0x41u, 0x67u, 0xC5u, 0x419u, 0x1EA0u}) {
      const cFontImage* glyph = face->GetGlyph(code, 0);
      ASSERT_NE(glyph, nullptr);
      EXPECT_GE(glyph->GetTopOffset(), -1) << c.asked << " " << code;
      EXPECT_LE(glyph->GetTopOffset() + glyph->GetHeight(), c.pixelSize + 1) << c.asked << " " << code;
    }
  }
  delete font;
}

TEST_F(FontTest, GlyphsByCodeAndStyle)
{
  cFont* font = NewBuiltinCopy();
  cFontFace* face = font->GetFace(40);
  cFontImage* plain = face->GetGlyph('H', 0);
  cFontImage* bold = face->GetGlyph('H', 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(plain, bold);
  EXPECT_EQ(face->GetGlyph('H', 0), plain);
  EXPECT_EQ(face->GetGlyph('H', 4), plain);  // only the two low style bits count
  // Bold is ceiling(40 / 30) = 2 pixels wider and advances 2 further.
  EXPECT_EQ(bold->GetWidth(), plain->GetWidth() + 2);
  EXPECT_EQ(bold->GetAdvancePixels(), plain->GetAdvancePixels() + 2);
  EXPECT_EQ(bold->GetKey(), 'H' | 1u << 21);
  // Bold coverage is at least the plain coverage, and the smear reaches the
  // two extra columns.
  int darker = 0, lighter = 0;
  for (int y = 0; y < plain->GetHeight(); ++y) {
    for (int x = 0; x < plain->GetWidth(); ++x) {
      const int p = plain->GetBitmap()[y * plain->GetWidth() + x];
      const int b = bold->GetBitmap()[y * bold->GetWidth() + x];
      darker += b > p;
      lighter += b < p;
    }
  }
  EXPECT_GT(darker, 0);
  EXPECT_EQ(lighter, 0);
  // Outside Unicode there is no glyph.
  EXPECT_EQ(face->GetGlyph(0x110000, 0), nullptr);
  ExpectPagesHold(face, {plain, bold});
  delete font;
}

TEST_F(FontTest, APageGrowsRowByRow)
{
  cFont* font = NewBuiltinCopy();
  cFontFace* face = font->GetFace(20);
  ASSERT_EQ(face->GetPageCount(), 1);
  EXPECT_EQ(face->GetPage(0)->GetWidth(), 1);  // nothing packed yet
  std::vector<cFontImage*> glyphs;
  glyphs.push_back(face->GetGlyph('A', 0));
  // The first row is as tall as a line of 20 pixels needs (20 + 7).
  EXPECT_EQ(face->GetPage(0)->GetWidth(), 1024);
  EXPECT_EQ(face->GetPage(0)->GetHeight(), 27);
  EXPECT_EQ(glyphs[0]->GetPageX(), 1);
  EXPECT_EQ(glyphs[0]->GetPageY(), 1);
  cFontImage* b = face->GetGlyph('B', 0);
  EXPECT_EQ(b->GetPageX(), 1 + glyphs[0]->GetWidth() + 2);
  EXPECT_EQ(b->GetPageY(), 1);
  glyphs.push_back(b);
  // ASCII fills more than a row of 1024 pixels: the page grows, and no
  // glyph of it is ever evicted.
  for (unsigned int code = 'C'; code < 127; ++code) glyphs.push_back(face->GetGlyph(code, 0));
  for (unsigned int code = 33; code < 127; ++code) glyphs.push_back(face->GetGlyph(code, 1));
  EXPECT_GT(face->GetPage(0)->GetHeight(), 27);
  EXPECT_EQ(face->GetPageCount(), 1);
  for (cFontImage* glyph : glyphs) ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(face->GetGlyphCount(), glyphs.size());
  ExpectPagesHold(face, glyphs);
  delete font;
}

TEST_F(FontTest, GrowingRepacksAndEvictsOnlyUnusedGlyphsAbove127)
{
  cFont* font = NewBuiltinCopy();
  cFontFace* face = font->GetFace(20);
  std::vector<cFontImage*> glyphs;
  for (unsigned int code = 'a'; code <= 'z'; ++code) glyphs.push_back(face->GetGlyph(code, 0));
  cFontImage* held = face->GetGlyph(0x416, 0);  // shown by a sprite
  cSprite sprite;
  sprite.SetGlyph(held, 1);
  EXPECT_EQ(held->GetReferences(), 1);
  glyphs.push_back(held);
  const int firstHeight = face->GetPage(0)->GetHeight();
  cFontImage* last = nullptr;
  unsigned int code = 0x430;
  while (face->GetPage(0)->GetHeight() == firstHeight && code < 0x4FF) {
    last = face->GetGlyph(code++, 0);
    ASSERT_NE(last, nullptr);
  }
  ASSERT_GT(face->GetPage(0)->GetHeight(), firstHeight) << "the page never grew";
  // The glyph that made the page grow is packed after the kept ones; the
  // other unused glyphs above 127 are gone.
  EXPECT_EQ(face->FindGlyph(code - 1, 0), last);
  for (unsigned int gone = 0x430; gone < code - 1; ++gone)
    EXPECT_EQ(face->FindGlyph(gone, 0), nullptr) << gone;
  EXPECT_EQ(face->GetGlyphCount(), 26u + 2u);
  EXPECT_EQ(face->FindGlyph(0x416, 0), held);
  EXPECT_EQ(sprite.GetImage(), held->GetImage());
  glyphs.push_back(last);
  ExpectPagesHold(face, glyphs);
  // An evicted glyph is rendered again when asked for.
  cFontImage* again = face->GetGlyph(0x430, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(face->FindGlyph(0x430, 0), again);
  sprite.SetGlyph(nullptr, 1);
  EXPECT_EQ(held->GetReferences(), 0);
  delete font;
}

TEST_F(FontTest, AFullPageOpensASecondAndATextDrawsOncePerPage)
{
  cFont* font = NewBuiltinCopy();
  cFontFace* face = font->GetFace(200);
  std::vector<cFontImage*> glyphs;
  // Codes below 128 are never evicted; the four style keys of each keep
  // four glyphs.
  for (int style = 0; style < 4 && face->GetPageCount() == 1; ++style) {
    for (unsigned int code = 33; code < 127; ++code) glyphs.push_back(face->GetGlyph(code, style));
  }
  ASSERT_EQ(face->GetPageCount(), 2);
  EXPECT_LE(face->GetPage(0)->GetHeight(), 2048);
  for (cFontImage* glyph : glyphs) ASSERT_NE(glyph, nullptr);
  const cFontImage* first = glyphs.front();
  // A new glyph goes to the current page, the second.
  const cFontImage* late = face->GetGlyph(0xC5, 1);
  ASSERT_NE(late, nullptr);
  ASSERT_EQ(first->GetImage()->GetParent(), face->GetPage(0));
  ASSERT_EQ(late->GetImage()->GetParent(), face->GetPage(1));
  ExpectPagesHold(face, glyphs);

  // A text showing a glyph of each page: one draw per page.
  cText text(4);
  text.SetFont(font);
  text.SetSize(200);
  ASSERT_EQ(text.GetFace(), face);
  std::string string;
  string += char(first->GetCode());
  string += "\xC3\x85";
  text.SetString(string.c_str());
  text.SetCharBold(1, 1);
  ASSERT_EQ(text.GetCharSprite(0)->GetGlyph(), first);
  ASSERT_EQ(text.GetCharSprite(1)->GetGlyph(), late);
  text.SetPosition(0, 0);
  tyn_test::GLRecorder draws;
  text.Draw();
  EXPECT_EQ(tyn_test::DrawCounts(), (std::vector<int>{6, 6}));
  text.SetFontImage(nullptr);  // lets go of the face before the font goes
  delete font;
}

TEST_F(FontTest, UnusedFacesAgeOutByTheirSize)
{
  cFont* font = NewBuiltinCopy();
  cFontFace* aged = font->GetFace(30);
  cFontFace* held = font->GetFace(100);
  held->AddRef();
  // An unused face of 30 pixels survives three misses and goes at the
  // fourth; a hit starts it over; a face in use stays.
  font->GetFace(31);
  font->GetFace(30);
  EXPECT_EQ(aged->GetIdleCount(), 0);
  for (int size : {32, 33, 34}) font->GetFace(size);
  EXPECT_EQ(font->FindFace(30), aged);
  EXPECT_EQ(aged->GetIdleCount(), 3);
  font->GetFace(35);
  EXPECT_EQ(font->FindFace(30), nullptr);
  EXPECT_EQ(font->FindFace(100), held);
  // Bigger faces go sooner: 100 pixels unused goes at its second miss.
  held->Release();
  font->GetFace(36);
  EXPECT_EQ(font->FindFace(100), held);
  font->GetFace(37);
  EXPECT_EQ(font->FindFace(100), nullptr);
  delete font;
}

TEST_F(FontTest, FileFontsComeThroughTheEngineFiles)
{
  // The built-in font written into the write folder, read back by name.
  const std::string path = "raw:" + tyn_test::TempHome() + "/fonts/sans.ttf";
  cFile file;
  ASSERT_TRUE(file.OpenToWrite(path.c_str()));
  file.WriteData(cFont::GetDefault()->GetData(), (unsigned int)cFont::GetDefault()->GetDataSize());
  file.Close();
  cFont* font = new cFont(path.c_str());
  cFontFace* face = font->GetFace(16);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetFTPixelSize(), 12);
  ASSERT_NE(face->GetGlyph(0x3A9, 0), nullptr);
  delete font;

  cFont* missing = new cFont("fonts/none.ttf");
  EXPECT_EQ(missing->GetFace(16), nullptr);
  EXPECT_EQ(LastError(), "Failed to create new font from file fonts/none.ttf, error: 1");
  delete missing;
}

TEST_F(FontTest, MessagesOfMisuse)
{
  tyn_test::CaptureReports(true);
  const unsigned char junk[64] = {0, 1, 0, 0, 9, 9, 9};
  cFont* broken = new cFont(junk, sizeof(junk));
  EXPECT_EQ(broken->GetFace(16), nullptr);
  EXPECT_EQ(LastError().rfind("Failed to create new default font, error: ", 0), 0u) << LastError();
  delete broken;

  cFont* font = NewBuiltinCopy();
  cFontFace* face = font->GetFace(16);
  face->AddRef();
  face->Release();
  face->Release();
  EXPECT_EQ(LastError(), "Released font too many times");
  EXPECT_EQ(face->GetReferences(), -1);
  cFontImage* glyph = face->GetGlyph('x', 0);
  glyph->Release();
  EXPECT_EQ(LastError(), "Released font image too many times");
  EXPECT_EQ(glyph->GetReferences(), -1);

  face->AddRef();
  face->AddRef();
  glyph->AddRef();
  glyph->AddRef();
  tyn_test::TakeReports();
  delete font;  // its face goes with it, in use
  const std::vector<std::string> expected = {
      "Deleted font whilst it is still in use, this could cause a crash",
      "Deleted font image whilst it is still in use"};
  EXPECT_EQ(tyn_test::TakeReports(), expected);
}

}  // namespace
