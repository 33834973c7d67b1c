// The sky generator: the dark start grid, the seven levels to 2048 x 2048
// with the stars of two of them, the written memblock, and the same picture
// from the same seed however often the sky starts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/face/Memblocks.h"
#include "game/world/procgen/Sky.h"
#include "support/AssetsFixture.h"

namespace {

class SkyTest : public tyn_test::AssetsTest {
 protected:
  // Runs the sky from the seed to its end; answers the calls it took and
  // keeps the memblock's bytes.
  int Run(SkyTextureGenerator& sky, int32_t seed, std::vector<unsigned char>& bytes)
  {
    sky.Start(seed);
    int calls = 0;
    while (sky.stage < sky.stageCount && calls < 5000) {
      sky.Step();
      ++calls;
    }
    const unsigned char* data = TYN::GetMemblockData(sky.memblock);
    bytes.assign(data, data + TYN::GetMemblockSize(sky.memblock));
    return calls;
  }
};

TEST_F(SkyTest, StartsFromADarkGridWithADarkerBorder)
{
  SkyTextureGenerator sky;
  sky.Start(-11);
  EXPECT_EQ(sky.seed, -11);
  EXPECT_EQ(sky.stageCount, 2);
  EXPECT_EQ(sky.width, 16);
  EXPECT_EQ(sky.pass, 0);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const TextureCell c = sky.GetCell(x, y);
      const bool inside = x >= 2 && x <= 14 && y >= 2 && y <= 14;
      EXPECT_LE(c.red, inside ? -100 : -255);
      EXPECT_GE(c.red, inside ? -255 : -300);
      EXPECT_LE(c.blue, inside ? 0 : -200);
      EXPECT_GE(c.blue, inside ? -200 : -300);
    }
  }
}

TEST_F(SkyTest, SevenLevelsAndOneMemblockMakeTheSameSkyEveryTime)
{
  SkyTextureGenerator sky;
  std::vector<unsigned char> first, second;
  const int calls = Run(sky, 11, first);
  EXPECT_EQ(sky.stage, 2);
  EXPECT_EQ(sky.pass, 7);
  EXPECT_EQ(sky.width, 2048);
  EXPECT_EQ(sky.amplitude, 1);  // 255 halved at each of the seven levels
  EXPECT_EQ(first.size(), 2048u * 2048 * 4 + 12);
  // A few hundred calls of at most 51200 cells.
  EXPECT_GT(calls, 300);
  EXPECT_LT(calls, 1000);
  // Stars lift some pixels well above the dark clouds.
  size_t bright = 0;
  for (size_t i = 12; i < first.size(); i += 4) bright += first[i] > 100;
  EXPECT_GT(bright, 1000u);
  // The second start with the seed gives the same picture.
  g_Assets.GiveBack(kIdMemblock, sky.memblock);
  sky.memblock = 0;
  Run(sky, 11, second);
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

}  // namespace
