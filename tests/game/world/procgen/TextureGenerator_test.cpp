// The texture generator: wrapped grid access, the doubling level call by
// call (the kept cells, the centres and edges within the amplitude, the calls
// a level takes), textures made again in the storage of the first, whole
// refinements to the planet's and the sky's sizes, image memblocks and the
// images made of them, and the HSL conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/world/procgen/TextureGenerator.h"
#include "render/face/Images.h"
#include "support/AllocationWatch.h"
#include "support/AssetsFixture.h"

namespace {

typedef std::vector<int32_t> Channel;

// One channel of every cell of a grid, in index order.
Channel Reds(const std::vector<TextureCell>& cells)
{
  Channel out;
  for (const TextureCell& c : cells) out.push_back(c.red);
  return out;
}

TextureGenerator Grid(int32_t w, int32_t h, const Channel& reds)
{
  TextureGenerator g;
  g.Resize(w, h);
  for (size_t i = 0; i < reds.size(); ++i) g.cells[i] = {reds[i], 2 * reds[i], -reds[i]};
  return g;
}

// Refines one level call by call; the number of calls it took.
int Level(TextureGenerator& g, int32_t amplitude)
{
  int calls = 1;
  while (!g.Refine(g, amplitude)) ++calls;
  return calls;
}

TEST(TextureGenerator, WrapsItsCoordinates)
{
  TextureGenerator g = Grid(3, 2, {0, 1, 2, 10, 11, 12});
  const struct {
    int32_t x, y, red;
  } cases[] = {{0, 0, 0}, {2, 1, 12}, {-1, 0, 2}, {3, -1, 10}, {-4, 5, 12}, {7, 2, 1}, {-300, -301, 10}};
  for (const auto& c : cases) EXPECT_EQ(g.GetCell(c.x, c.y).red, c.red) << c.x << ", " << c.y;
  TextureGenerator square = Grid(4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  EXPECT_EQ(square.GetCell(-1, -1).red, 15);
  EXPECT_EQ(square.GetCell(4, 9).red, 4);
  EXPECT_EQ(square.GetCell(-5, 2).red, 11);
}

TEST(TextureGenerator, AveragesTruncateTowardZero)
{
  TextureGenerator g;
  g.nextWidth = g.nextHeight = 4;
  g.nextCells.assign(16, TextureCell());
  // The four neighbours of (0, 0), two of them across the edges.
  g.SetCell(-1, 0, {-1, 7, 1});
  g.SetCell(1, 0, {-2, 1, 1});
  g.SetCell(0, 3, {-2, 1, 1});
  g.SetCell(0, -3, {-2, 0, 2});
  const TextureCell average = g.Average4(0, 0);
  EXPECT_EQ(average.red, -1);
  EXPECT_EQ(average.green, 2);
  EXPECT_EQ(average.blue, 1);
  EXPECT_EQ(g.nextCells[3].red, -1);
}

TEST(TextureGenerator, DoublesAGridWithoutOffsetsToTheAveragesOfItsCells)
{
  // Amplitude 0 draws no offsets, so the level is the averages alone: kept
  // cells at even places, centres of four cells, edges of their four
  // neighbours, across the wrapped edges.
  TextureGenerator g = Grid(2, 2, {0, 4, 8, 12});
  EXPECT_EQ(Level(g, 0), 6);
  EXPECT_EQ(g.width, 4);
  EXPECT_EQ(g.height, 4);
  EXPECT_EQ(Reds(g.cells), Channel({0, 4, 4, 4, 5, 6, 7, 6, 8, 8, 12, 8, 5, 6, 7, 6}));
  EXPECT_EQ(g.cells[5].green, 12);
  EXPECT_EQ(g.cells[5].blue, -6);
  // The level leaves nothing of its work behind.
  EXPECT_TRUE(g.nextCells.empty());
  EXPECT_TRUE(g.offsets.empty());
  EXPECT_EQ(g.subPhase, 0);
  EXPECT_EQ(g.progress, 0);
}

TEST(TextureGenerator, NewCellsLieWithinTheAmplitudeOfTheirAverages)
{
  const Channel start = {-40, 300, 7, 90, 255, 0, -255, 12, 64, 64, 64, 64, 1, 2, 3, 4};
  std::vector<TextureCell> results[2];
  for (std::vector<TextureCell>& result : results) {
    TYN::SetRandomSeedMT(11);
    TextureGenerator g = Grid(4, 4, start);
    Level(g, 255);
    result = g.cells;
  }
  // A fixed seed gives the same level.
  EXPECT_TRUE(Reds(results[0]) == Reds(results[1]));
  const std::vector<TextureCell>& d = results[0];
  auto at = [&](int32_t x, int32_t y) { return d[size_t((x + 8) % 8 + 8 * ((y + 8) % 8))].red; };
  int offsetsSeen[2] = {0, 0};
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      int32_t average;
      if (x % 2 == 0 && y % 2 == 0) {
        EXPECT_EQ(at(x, y), start[size_t(x / 2 + 4 * (y / 2))]) << x << ", " << y;
        continue;
      }
      if (x % 2 == 1 && y % 2 == 1) {
        average = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) / 4;
      } else {
        average = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 4;
      }
      const int32_t offset = at(x, y) - average;
      EXPECT_GE(offset, -127) << x << ", " << y;
      EXPECT_LE(offset, 128) << x << ", " << y;
      ++offsetsSeen[offset < 0 ? 0 : 1];
    }
  }
  EXPECT_GT(offsetsSeen[0], 0);
  EXPECT_GT(offsetsSeen[1], 0);
}

TEST(TextureGenerator, ALevelTakesItsCallsOfAtMostTheBudget)
{
  // 512 x 512 to 1024 x 1024 with 51200 cells a call: 21 calls for the
  // offsets, 21 for the doubled grid, 6 for each of the three passes and
  // 21 for the copy back.
  TextureGenerator g;
  g.Resize(512, 512);
  const size_t cells = 1024 * 1024;
  std::vector<int> calls(6, 0);
  for (int call = 0; call < 200; ++call) {
    int phase = g.subPhase + 2;
    if (g.subPhase == 0 && g.offsets.size() < cells) phase = 0;
    else if (g.subPhase == 0 && g.nextCells.size() < cells) phase = 1;
    ++calls[size_t(phase)];
    if (g.Refine(g, 3)) break;
  }
  EXPECT_EQ(calls, std::vector<int>({21, 21, 6, 6, 6, 21}));
  EXPECT_EQ(g.width, 1024);
  EXPECT_EQ(g.cells.size(), cells);
}

TEST(TextureGenerator, ItsNextTexturesAreMadeInTheStorageOfItsFirst)
{
  // The planet's seven levels, and runs of four levels and of one: made
  // again after a reset, a texture allocates nothing and comes out as a
  // new generator makes it.
  const struct {
    int32_t from, to;
  } cases[] = {{8, 1024}, {16, 256}, {4, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const auto make = [&c](TextureGenerator& g) {
      TYN::SetRandomSeedMT(7);
      g.Reset();
      g.Resize(c.from, c.from);
      for (TextureCell& cell : g.cells) cell = {5, 5, 5};
      for (int32_t amplitude = 255; g.height<c.to; amplitude = amplitude> 2 ? amplitude / 2 : amplitude) {
        Level(g, amplitude);
      }
    };
    TextureGenerator fresh, g;
    make(fresh);
    make(g);
    for (int again = 0; again < 2; ++again) {
      tyn_test::WatchAllocations(true);
      make(g);
      tyn_test::WatchAllocations(false);
      EXPECT_EQ(tyn_test::LargestAllocation(), 0u);
      EXPECT_EQ(g.width, c.to);
      EXPECT_TRUE(Reds(g.cells) == Reds(fresh.cells));
    }
  }
}

class TextureImages : public tyn_test::AssetsTest {};

TEST_F(TextureImages, APlanetTextureRefinesToItsSizeAndBecomesAnImage)
{
  // The planet's seed grid, 8 x 8, through seven levels of halving
  // amplitudes.
  TYN::SetRandomSeedMT(5);
  TextureGenerator g;
  g.Resize(8, 8);
  for (TextureCell& c : g.cells) c = {5, 5, 5};
  std::vector<int32_t> sizes;
  for (int32_t amplitude = 255; g.height<1024; amplitude = amplitude> 2 ? amplitude / 2 : amplitude) {
    Level(g, amplitude);
    sizes.push_back(g.width);
  }
  EXPECT_EQ(sizes, std::vector<int32_t>({16, 32, 64, 128, 256, 512, 1024}));

  g.progress = 0;
  g.memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  int calls = 1;
  while (!WriteImageMemblock(g, g.memblock)) ++calls;
  EXPECT_EQ(calls, 21);
  EXPECT_EQ(TYN::GetMemblockSize(g.memblock), 1024u * 1024 * 4 + 12);
  const int32_t image = g_Assets.NextId(kIdImage);
  MakeImageFromMemblock(g.memblock, uint32_t(image));
  cImage* made = TYN::GetImagePtr(uint32_t(image));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetWidth(), 1024);
  EXPECT_EQ(made->GetWrapU(), 0u);
  // The memblock is given back once: the reset that follows gives nothing.
  EXPECT_EQ(g.memblock, 0u);
  EXPECT_EQ(TYN::GetMemblockExists(1), 0);
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  g.Reset();
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_EQ(g_Assets.nextMemblockId, 1);
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

TEST_F(TextureImages, TheSkyRefinesTo2048)
{
  TYN::SetRandomSeedMT(11);
  TextureGenerator g;
  g.Resize(16, 16);
  for (TextureCell& c : g.cells) c = {-200, -200, -100};
  int levels = 0;
  for (int32_t amplitude = 255;
       g.height<g.targetHeight; amplitude = amplitude> 2 ? amplitude / 2 : amplitude) {
    Level(g, amplitude);
    ++levels;
  }
  EXPECT_EQ(levels, 7);
  EXPECT_EQ(g.cells.size(), 2048u * 2048);
  g.progress = 0;
  while (!WriteImageMemblock(g, 3)) {
  }
  EXPECT_EQ(TYN::GetMemblockSize(3), 2048u * 2048 * 4 + 12);
  TYN::CreateImageFromMemblock(1, 3);
  ASSERT_NE(TYN::GetImagePtr(1), nullptr);
  EXPECT_EQ(TYN::GetImagePtr(1)->GetHeight(), 2048);
}

TEST_F(TextureImages, WritesCellsAsClampedPixels)
{
  TextureGenerator g;
  g.Resize(3, 3);
  g.cells[0] = {-5, 300, 128};
  g.cells[8] = {255, 0, 256};
  g.budget = 4;
  EXPECT_FALSE(WriteImageMemblock(g, 2));
  EXPECT_EQ(g.progress, 4);
  EXPECT_FALSE(WriteImageMemblock(g, 2));
  EXPECT_TRUE(WriteImageMemblock(g, 2));
  EXPECT_TRUE(WriteImageMemblock(g, 2));
  ASSERT_EQ(TYN::GetMemblockSize(2), 48u);
  const unsigned char* bytes = TYN::GetMemblockData(2);
  EXPECT_EQ(std::vector<int>(bytes, bytes + 16),
            std::vector<int>({3, 0, 0, 0, 3, 0, 0, 0, 32, 0, 0, 0, 0, 255, 128, 255}));
  EXPECT_EQ(std::vector<int>(bytes + 16, bytes + 20), std::vector<int>({0, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(bytes + 44, bytes + 48), std::vector<int>({255, 0, 255, 255}));

  // 64 x 64 in one call, 16396 bytes.
  TextureGenerator small;
  small.Resize(64, 64);
  EXPECT_TRUE(WriteImageMemblock(small, 4));
  EXPECT_EQ(TYN::GetMemblockSize(4), 16396u);
}

TEST_F(TextureImages, AResetGivesTheMemblockBackAndKeepsTheSettings)
{
  TextureGenerator g;
  g.Resize(4, 4);
  g.stageCount = 3;
  g.budget = 9;
  g.targetHeight = 512;
  g.amplitude = 15;
  g.stage = 2;
  g.memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  TYN::CreateMemblock(g.memblock, 8);
  g.Reset();
  EXPECT_EQ(TYN::GetMemblockExists(1), 0);
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_EQ(g.memblock, 0u);
  EXPECT_EQ(g.width, 0);
  EXPECT_TRUE(g.cells.empty());
  EXPECT_EQ(g.stage, 0);
  EXPECT_EQ(g.amplitude, 255);
  EXPECT_EQ(g.stageCount, 3);
  EXPECT_EQ(g.budget, 9);
  EXPECT_EQ(g.targetHeight, 512);
}

TEST(HslConversions, FollowTheStandardConversion)
{
  const struct {
    double hue, saturation, lightness;
    int32_t red, green, blue;
  } toRgb[] = {{0, 1, 0.5, 255, 0, 0},     {120, 1, 0.25, 0, 127, 0},     {240, 1, 0.75, 127, 127, 255},
               {0, 0, 0.5, 127, 127, 127}, {300, 0.5, 0.5, 191, 63, 191}, {0, 0, 1, 255, 255, 255},
               {180, 1, 0, 0, 0, 0}};
  for (const auto& c : toRgb) {
    int32_t r = -1, g = -1, b = -1;
    HslToRgb(c.hue, c.saturation, c.lightness, r, g, b);
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({c.red, c.green, c.blue})) << c.hue;
  }
  const struct {
    int32_t red, green, blue;
    double hue, saturation, lightness;
  } toHsl[] = {{255, 0, 0, 0, 1, 0.5},         {0, 255, 0, 120, 1, 0.5},
               {0, 0, 255, 240, 1, 0.5},       {128, 128, 128, 0, 0, 128 / 255.0},
               {255, 0, 128, 329.882, 1, 0.5}, {51, 102, 153, 210, 0.5, 0.4}};
  for (const auto& c : toHsl) {
    double h = -1, s = -1, l = -1;
    RgbToHsl(c.red, c.green, c.blue, h, s, l);
    EXPECT_NEAR(h, c.hue, 1e-3) << c.red << " " << c.green << " " << c.blue;
    EXPECT_NEAR(s, c.saturation, 1e-9);
    EXPECT_NEAR(l, c.lightness, 1e-9);
  }
}

}  // namespace
