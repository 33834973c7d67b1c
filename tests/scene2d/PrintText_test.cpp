// The print text inside a started engine: lines printed in a frame show on
// top of the front pass in the built-in bitmap letters and, once switched,
// in the built-in TrueType font, read back against reference pictures made
// once and kept beside this file (print_text_bitmap.png,
// print_text_truetype.png). With TYN_WRITE_REFERENCES set in the
// environment the test writes the pictures instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "core/base/String.h"
#include "render/ImageFiles.h"
#include "render/Renderer.h"
#include "scene2d/Font.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 400, kHeight = 120;

std::string ReferencePath(const char* name) { return std::string(TYN_TEST_DIR "/reference/") + name; }

// The window's pixels as RGBA rows from the top.
std::vector<unsigned char> Screen()
{
  unsigned char* data = nullptr;
  cRenderer::ReadScreenPixels(&data, 0, 0, kWidth, kHeight);
  std::vector<unsigned char> rows(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth * 4; ++x) {
      unsigned char value = data[size_t(kHeight - 1 - y) * kWidth * 4 + x];
      rows[size_t(y) * kWidth * 4 + x] = (x % 4 == 3) ? 255 : value;
    }
  }
  delete[] data;
  return rows;
}

// Pixels whose channels differ by more than the tolerance.
int Differing(const std::vector<unsigned char>& a, const unsigned char* b, int tolerance)
{
  int count = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

class PrintText : public tyn_test::StartedEngineTest<kWidth, kHeight> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(TYN::GetDeviceWidth(), kWidth);
    TYN::SetVirtualResolution(kWidth, kHeight);
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
  }
  void TearDown() override
  {
    TYN::GetPrintBuffer().Clear();
    TYN::UseTrueTypeDefaultFont(0);
  }

  // Prints the lines, renders a frame and checks it against the reference.
  static void Check(const char* reference)
  {
    TYN::SetPrintSize(16);
    TYN::PrintLine("Print text: 0123456789 +-*/ (%) [#] {@}");
    TYN::PrintLine(
        "Latin-1: \xC3\x86r\xC3\xB8sk\xC3\xB8"
        "bing, Stra\xC3\x9F"
        "e, \xE2\x82\xAC"
        "5");
    TYN::PrintLine(
        "Greek \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, Cyrillic "
        "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0");
    // A queued line through the second line of text lies under the letters.
    TYN::DrawLine(0, 24, 400, 24, 255, 0, 0);
    TYN::Render();
    const std::vector<unsigned char> shown = Screen();
    const std::string path = ReferencePath(reference);
    if (std::getenv("TYN_WRITE_REFERENCES")) {
      ASSERT_TRUE(WritePNGFile(path.c_str(), kWidth, kHeight, shown.data()));
      return;
    }
    int width = 0, height = 0;
    bool alpha = false;
    unsigned char* pixels = nullptr;
    ASSERT_TRUE(ReadPNGFile(path.c_str(), &width, &height, &alpha, &pixels)) << path;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ASSERT_TRUE(alpha);
    // The text itself: the reference has enough lit pixels to mean letters.
    int lit = 0;
    for (size_t i = 0; i < shown.size(); i += 4) lit += shown[i + 1] > 128;
    EXPECT_GT(lit, 1500);
    EXPECT_LE(Differing(shown, pixels, 8), kWidth * kHeight / 500);
    delete[] pixels;
  }
};

TEST_F(PrintText, BitmapLettersOnTopOfTheFrontPass) { Check("print_text_bitmap.png"); }

TEST_F(PrintText, BuiltInTrueTypeFontOnceSwitched)
{
  TYN::UseTrueTypeDefaultFont(1);
  cText* print = TYN::GetPrintText();
  ASSERT_NE(print->GetFace(), nullptr);
  EXPECT_EQ(print->GetFont(), cFont::GetDefault());
  Check("print_text_truetype.png");
}

}  // namespace
