// The game's images as the content tools draw them: one RGBA PNG per entry
// of the media list, each square and a power of two at its slot's size;
// tiling pictures join across their edges, the others keep an empty border;
// transparent pixels carry their neighbours' colour; each picture holds what
// it is for; and each becomes an engine image that takes repeat wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/ContentFiles.h"

namespace {

using tyn_test::Picture;
using tyn_test::ReadPicture;

enum Kind {
  kTiles,    // tiles on both axes, opaque
  kGlow,     // the additive glow: grey, black at its borders
  kOverlay,  // drawn on transparency with an empty border
  kFramed,   // opaque, black at its border
};

struct Entry {
  const char* name;
  const char* file;
  int side;
  Kind kind;
};

// The media list's images in their order, with the sides of their slots.
const Entry kImages[] = {
    {"explode", "explode.png", 64, kGlow},
    {"random", "random.png", 512, kTiles},
    {"panels", "panels.png", 512, kTiles},
    {"sight", "sight.png", 128, kOverlay},
    {"tiles", "tiles.png", 128, kTiles},
    {"tilesw", "tilesw.png", 128, kTiles},
    {"buttonA", "buttonA.png", 128, kOverlay},
    {"buttonB", "buttonB.png", 128, kOverlay},
    {"buttonX", "buttonX.png", 128, kOverlay},
    {"buttonY", "buttonY.png", 128, kOverlay},
    {"buttonBack", "buttonBack.png", 128, kOverlay},
    {"buttonStart", "buttonStart.png", 128, kOverlay},
    {"dpadUp", "dpadUp.png", 128, kOverlay},
    {"dpadDown", "dpadDown.png", 128, kOverlay},
    {"dpadLeft", "dpadLeft.png", 128, kOverlay},
    {"dpadRight", "dpadRight.png", 128, kOverlay},
    {"shoulderL", "shoulderL.png", 128, kOverlay},
    {"shoulderR", "shoulderR.png", 128, kOverlay},
    {"triggerL", "triggerL.png", 128, kOverlay},
    {"triggerR", "triggerR.png", 128, kOverlay},
    {"leftStickC", "leftStickC.png", 128, kOverlay},
    {"leftStickV", "leftStickV.png", 128, kOverlay},
    {"leftStickH", "leftStickH.png", 128, kOverlay},
    {"rightStickC", "rightStickC.png", 128, kOverlay},
    {"rightStickV", "rightStickV.png", 128, kOverlay},
    {"rightStickH", "rightStickH.png", 128, kOverlay},
    {"asteroid", "ast2.png", 1024, kTiles},
    {"holoback_1", "holoback_1.png", 512, kFramed},
    {"tyn", "tyn.png", 128, kOverlay},
};

Picture Read(const Entry& e) { return ReadPicture(tyn_test::ContentPath(std::string("media/") + e.file)); }

int Luma(const unsigned char* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

// Mean difference of all four channels between two pixels.
double Diff(const unsigned char* a, const unsigned char* b)
{
  double sum = 0;
  for (int c = 0; c < 4; ++c) sum += std::abs(int(a[c]) - int(b[c]));
  return sum / 4;
}

TEST(ContentImages, EveryImageIsASquareRGBAPowerOfTwoOfItsSlotsSize)
{
  ASSERT_EQ(std::size(kImages), 29u);
  for (const Entry& e : kImages) {
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.alpha);
    EXPECT_EQ(p.width, e.side);
    EXPECT_EQ(p.height, e.side);
    EXPECT_EQ(e.side & (e.side - 1), 0);
  }
}

TEST(ContentImages, TilingPicturesJoinAcrossTheirEdges)
{
  // The step from the last column to the first is no bigger than a step
  // inside the picture usually is: no seam shows when it repeats.
  for (const Entry& e : kImages) {
    if (e.kind != kTiles) continue;
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    ASSERT_TRUE(p.ok);
    const int n = p.width;
    for (bool across : {true, false}) {
      auto at = [&](int i, int j) { return across ? p.At(i, j) : p.At(j, i); };
      double inside = 0, wrap = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) inside += Diff(at(i, j), at(i + 1, j));
        wrap += Diff(at(n - 1, j), at(0, j));
      }
      inside /= double(n) * (n - 1);
      wrap /= n;
      EXPECT_LE(wrap, inside * 2 + 1) << (across ? "left and right" : "top and bottom");
    }
  }
}

TEST(ContentImages, PicturesThatDoNotTileKeepAnEmptyBorder)
{
  // Their outer two rings are transparent, or black where they are opaque.
  for (const Entry& e : kImages) {
    if (e.kind == kTiles) continue;
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    ASSERT_TRUE(p.ok);
    int bad = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (x >= 2 && y >= 2 && x < p.width - 2 && y < p.height - 2) continue;
        const unsigned char* px = p.At(x, y);
        bool empty = e.kind == kFramed ? (px[0] | px[1] | px[2]) == 0 : px[3] == 0;
        if (!empty) ++bad;
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST(ContentImages, TransparentPixelsCarryTheirNeighboursColour)
{
  // A transparent pixel beside visible ones has a colour between theirs, so
  // that filtering at an edge blends towards the edge's colour; none of them
  // is left black.
  for (const Entry& e : kImages) {
    if (e.kind != kOverlay) continue;
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    ASSERT_TRUE(p.ok);
    int black = 0, outside = 0, edges = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const unsigned char* px = p.At(x, y);
        if (px[3] != 0) continue;
        if ((px[0] | px[1] | px[2]) == 0) ++black;
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0}, seen = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height || p.At(nx, ny)[3] == 0) continue;
            ++seen;
            for (int c = 0; c < 3; ++c) {
              low[c] = std::min(low[c], int(p.At(nx, ny)[c]));
              high[c] = std::max(high[c], int(p.At(nx, ny)[c]));
            }
          }
        if (!seen) continue;
        ++edges;
        for (int c = 0; c < 3; ++c)
          if (px[c] + 1 < low[c] || px[c] > high[c] + 1) {
            ++outside;
            break;
          }
      }
    }
    EXPECT_GT(edges, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(black, 0);
  }
}

TEST(ContentImages, ThePicturesHoldWhatTheyAreFor)
{
  // explode: a grey glow, white in the middle, fading outwards to black.
  Picture glow = Read(kImages[0]);
  ASSERT_TRUE(glow.ok);
  for (int y = 0; y < glow.height; ++y)
    for (int x = 0; x < glow.width; ++x) {
      const unsigned char* px = glow.At(x, y);
      ASSERT_TRUE(px[0] == px[1] && px[1] == px[2]) << x << "," << y;
    }
  EXPECT_GE(glow.At(32, 32)[0], 250);
  for (int x = 33; x < 63; ++x) EXPECT_LE(glow.At(x, 32)[0], glow.At(x - 1, 32)[0]) << x;
  EXPECT_EQ(glow.At(62, 32)[0], 0);

  // random: grey noise around the middle grey.
  Picture noise = Read(kImages[1]);
  ASSERT_TRUE(noise.ok);
  double sum = 0, squares = 0;
  const double count = double(noise.width) * noise.height;
  for (int y = 0; y < noise.height; ++y)
    for (int x = 0; x < noise.width; ++x) {
      const unsigned char* px = noise.At(x, y);
      ASSERT_TRUE(px[0] == px[1] && px[1] == px[2] && px[3] == 255);
      sum += px[0];
      squares += double(px[0]) * px[0];
    }
  const double mean = sum / count, spread = std::sqrt(squares / count - mean * mean);
  EXPECT_NEAR(mean, 128, 4);
  EXPECT_GT(spread, 25);
  EXPECT_LT(spread, 60);

  // holoback_1: opaque (its target is never cleared), dark, with a bright
  // frame.
  Picture holo = Read(kImages[27]);
  ASSERT_TRUE(holo.ok);
  long luma = 0;
  int bright = 0, clear = 0;
  for (int y = 0; y < holo.height; ++y)
    for (int x = 0; x < holo.width; ++x) {
      const unsigned char* px = holo.At(x, y);
      clear += px[3] != 255;
      luma += Luma(px);
      bright += Luma(px) > 150;
    }
  EXPECT_EQ(clear, 0);
  EXPECT_LT(luma / (holo.width * holo.height), 50);
  EXPECT_GT(bright, 1000);

  // tilesw: a mask of black and white, white only where the tiles show dark
  // glass; and there are windows.
  Picture tiles = Read(kImages[4]), mask = Read(kImages[5]);
  ASSERT_TRUE(tiles.ok && mask.ok);
  int lit = 0;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const unsigned char* m = mask.At(x, y);
      ASSERT_TRUE((m[0] == 0 || m[0] == 255) && m[0] == m[1] && m[1] == m[2] && m[3] == 255);
      if (m[0]) {
        ++lit;
        EXPECT_LT(Luma(tiles.At(x, y)), 60) << x << "," << y;
      }
    }
  EXPECT_GT(lit, 200);

  // The glyphs, the sight and the logo are mostly empty around a visible
  // middle.
  for (const Entry& e : kImages) {
    if (e.kind != kOverlay) continue;
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    int visible = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) visible += p.At(x, y)[3] > 128;
    EXPECT_GT(visible, p.width * p.height / 20);
    EXPECT_GT(p.At(p.width / 2, p.height / 2)[3], 128);
  }
}

TEST(ContentImages, TheContactSheetIsWritten)
{
  tyn_test::Bytes sheet = tyn_test::ReadWhole(tyn_test::ContentPath("contact_sheet.png"));
  ASSERT_GT(sheet.size(), 8u);
  EXPECT_EQ(std::string(sheet.begin() + 1, sheet.begin() + 4), "PNG");
}

// On the GL context: each image, handed over as an image memblock (the
// form the resource pack stores), becomes an engine image with its pixels,
// and takes repeat wrapping on both axes.
typedef tyn_test::ContentGLTest ContentImagesInTheEngine;

TEST_F(ContentImagesInTheEngine, EachBecomesAnImageThatRepeats)
{
  unsigned id = 1;
  for (const Entry& e : kImages) {
    SCOPED_TRACE(e.name);
    Picture p = Read(e);
    ASSERT_TRUE(p.ok);
    tyn_test::Bytes block;
    for (int value : {p.width, p.height, 32})
      for (int b = 0; b < 4; ++b) block.push_back((unsigned char)((value >> (8 * b)) & 0xFF));
    block.insert(block.end(), p.rgba.begin(), p.rgba.end());
    MakeMemblock(block);
    TYN::CreateImageFromMemblock(id, 1);
    TYN::SetImageWrapU(id, 1);
    TYN::SetImageWrapV(id, 1);
    EXPECT_EQ(tyn_test::TakeReports(), std::vector<std::string>{});
    cImage* image = TYN::GetImagePtr(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(TexParam(*image, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TexParam(*image, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_TRUE(PixelData(*image) == p.rgba);
    ++id;
  }
}

}  // namespace
