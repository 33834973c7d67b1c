// Image resizing to the device limit, box resampling and power-of-two padding:
// the pixel work done before any texture is made.
#include <gtest/gtest.h>

#include <vector>

#include "render/Image.h"

namespace {

typedef std::vector<unsigned char> Pixels;

Pixels Resize(const Pixels& src, int w, int h, int newW, int newH)
{
  Pixels out(size_t(newW) * newH * 4, 0xAB);
  ResizeImageBox(src.data(), w, h, out.data(), newW, newH);
  return out;
}

struct FitCase {
  int width, height, maxSize;
  bool resized;
  int newWidth, newHeight;
};

TEST(ImageResize, FitsToTheTextureLimitKeepingTheAspect)
{
  const FitCase cases[] = {
      {4096, 1024, 2048, true, 2048, 512},
      {1024, 4096, 2048, true, 512, 2048},
      {2048, 2048, 2048, false, 0, 0},  // exactly at the limit: untouched
      {2048, 100, 2048, false, 0, 0},
      {3000, 3000, 2048, true, 2048, 2048},
      // Halves round to even.
      {4096, 5, 2048, true, 2048, 2},
      {4096, 3, 2048, true, 2048, 2},
      {4096, 1, 2048, true, 2048, 0},
  };
  for (const FitCase& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(cImage::FitToTextureLimit(c.width, c.height, c.maxSize, &w, &h), c.resized)
        << c.width << "x" << c.height;
    if (c.resized) {
      EXPECT_EQ(w, c.newWidth) << c.width << "x" << c.height;
      EXPECT_EQ(h, c.newHeight) << c.width << "x" << c.height;
    }
  }
}

TEST(ImageResize, BoxFilterAveragesCoveredPixelsInOneRow)
{
  struct Case {
    const char* name;
    Pixels src;
    int n, m;
    Pixels expected;
  };
  const Case cases[] = {
      {"same size is unchanged",
       {10, 20, 30, 255, 40, 50, 60, 128},
       2,
       2,
       {10, 20, 30, 255, 40, 50, 60, 128}},
      {"halving averages pairs",
       {200, 0, 0, 255, 100, 0, 0, 255, 0, 50, 0, 255, 0, 150, 0, 255},
       4,
       2,
       // The last source pixel of a line weighs 1023: the cover ends one step
       // before the line's end.
       {150, 0, 0, 255, 0, 99, 0, 255}},
      {"transparent pixels leave the colour alone, alpha truncates",
       {255, 0, 0, 255, 9, 9, 9, 0},
       2,
       1,
       {255, 0, 0, 127}},
      {"all transparent gives black", {255, 255, 255, 0, 128, 128, 128, 0}, 2, 1, {0, 0, 0, 0}},
      // 3 -> 2: the second output covers half of pixel 1 and pixel 2 up to the
      // limit of the source (weights 512 and 1023).
      {"partial weights",
       {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255},
       3,
       2,
       {30, 30, 30, 255, 149, 149, 149, 255}},
      // 2 -> 4: each output spans one source pixel's width.
      {"enlarging",
       {0, 0, 0, 255, 200, 100, 50, 255},
       2,
       4,
       {0, 0, 0, 255, 100, 50, 25, 255, 200, 100, 50, 255, 200, 100, 50, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resize(c.src, c.n, 1, c.m, 1), c.expected) << c.name;
    // The same line standing upright goes through the vertical pass.
    EXPECT_EQ(Resize(c.src, 1, c.n, 1, c.m), c.expected) << c.name << " (vertical)";
  }
}

TEST(ImageResize, BoxFilterWorksOnBothAxes)
{
  // 2 x 2 to 1 x 1: rows first (weights 1024 and 1023), then the column;
  // the transparent white pixel adds to alpha only.
  const Pixels src = {100, 0, 0, 255, 0, 100, 0, 255, 0, 0, 100, 255, 255, 255, 255, 0};
  EXPECT_EQ(Resize(src, 2, 2, 1, 1), (Pixels{25, 24, 49, 191}));
}

TEST(ImageResize, PaddingCentresTheImageAndRepeatsItsEdges)
{
  // Pixels are tagged by their red value.
  const unsigned char A = 1, B = 2, C = 3, D = 4, E = 5, F = 6;
  struct Case {
    Pixels src;
    int w, h;
    uint32_t tw, th;
    std::vector<unsigned char> expectedRed;
  };
  const Case cases[] = {
      {{A, 0, 0, 255, B, 0, 0, 255, C, 0, 0, 255, D, 0, 0, 255},
       2,
       2,
       4,
       4,
       {A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D}},
      // An odd margin puts the extra column after the image.
      {{A, 0, 0, 255, B, 0, 0, 255, C, 0, 0, 255, D, 0, 0, 255, E, 0, 0, 255, F, 0, 0, 255},
       3,
       2,
       4,
       8,
       {A, B, C, C, A, B, C, C, A, B, C, C, A, B, C, C, D, E, F, F, D, E, F, F, D, E, F, F, D, E, F, F}},
  };
  for (const Case& c : cases) {
    Pixels out(size_t(c.tw) * c.th * 4, 0);
    cImage::PadPixels(c.src.data(), c.w, c.h, out.data(), c.tw, c.th);
    std::vector<unsigned char> red;
    for (size_t i = 0; i < out.size(); i += 4) {
      red.push_back(out[i]);
      EXPECT_EQ(out[i + 3], 255);
    }
    EXPECT_EQ(red, c.expectedRed) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
  }
}

TEST(ImageResize, TextureSizesArePowersOfTwo)
{
  const uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {1024, 1024}, {1025, 2048}};
  for (const auto& c : cases) EXPECT_EQ(cImage::NextPowerOfTwo(c[0]), c[1]) << c[0];
}

}  // namespace
