// The debug overlay's twelve print lines for a known state of the registry
// and the world.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "core/base/String.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/world/SolarSystem.h"
#include "render/Image.h"
#include "support/TestEngine.h"

namespace {

class DebugOverlay : public testing::Test {
 protected:
  void SetUp() override
  {
    m_kept = g_Assets;
    g_Assets = Assets();
    g_Game = Game();
    g_Universe.navPoints.clear();
    TYN::GetPrintBuffer().Clear();
  }
  void TearDown() override
  {
    TYN::GetPrintBuffer().Clear();
    g_Universe.navPoints.clear();
    g_Game = Game();
    g_Assets = m_kept;
  }

  static std::string Printed() { return TYN::GetPrintBuffer().GetStr(); }

  // What follows the first line, which tells the megabytes of all the images
  // there are (TheFirstLineIsTheMegabytesOfTheImages): none of them is this
  // test's own, they are what the program made before it.
  static std::string AfterTheImageMemory()
  {
    const std::string printed = Printed();
    EXPECT_EQ(printed.rfind("Image Mem: ", 0), 0u) << printed;
    return printed.substr(printed.find('\n') + 1);
  }

 private:
  Assets m_kept;
};

TEST_F(DebugOverlay, PrintsTheCountsIdsAndCameraPosition)
{
  g_Assets.liveImages = 12;
  g_Assets.nextImageId = 40;
  g_Assets.liveObjects = 7;
  g_Assets.nextObjectId = 1003;
  g_Assets.liveSprites = 250;
  g_Assets.nextSpriteId = 251;
  g_Assets.liveMemblocks = 0;
  g_Assets.nextMemblockId = 1;
  g_Game.holoLights.resize(2);
  g_Game.entities.objects.resize(3);
  g_Universe.navPoints.resize(4);
  g_Game.grid.keys.resize(5);
  // 123456789 units along X, 2500000 back along Y, the origin in Z.
  g_Game.cameraWorldPos.x.high = 123456;
  g_Game.cameraWorldPos.x.low = 789;
  g_Game.cameraWorldPos.y.high = -2500;
  g_Game.cameraWorldPos.z.low = 999;

  g_Assets.DrawDebugInfo();
  EXPECT_EQ(AfterTheImageMemory(),
            "Image: 12  - Id: 40\n"
            "Object: 7  - Id: 1003\n"
            "Sprite: 250 - Id: 251\n"
            "Memblock: 0 - Id: 1\n"
            "Light: 2\n"
            "Ai: 3\n"
            "Bubble: 4\n"
            "Sector: 5\n"
            "X: 1.235\n"
            "Y: -0.025\n"
            "Z: 0.000\n");

  // The fresh game: its counters at their start.
  g_Game = Game();
  g_Universe.navPoints.clear();
  g_Assets = Assets();
  TYN::GetPrintBuffer().Clear();
  g_Assets.DrawDebugInfo();
  EXPECT_EQ(AfterTheImageMemory(),
            "Image: 0  - Id: 1\n"
            "Object: 0  - Id: 1\n"
            "Sprite: 0 - Id: 1\n"
            "Memblock: 0 - Id: 1\n"
            "Light: 0\n"
            "Ai: 0\n"
            "Bubble: 0\n"
            "Sector: 0\n"
            "X: 0.000\n"
            "Y: 0.000\n"
            "Z: 0.000\n");
}

// The overlay's first line in a new process of the program, whose only
// images are the test's own: a 512 x 512 RGBA image takes 1 MiB, a 64 x 64
// alpha image 4 KiB.
std::string ImageMemoryLinesOfANewProgram()
{
  if (!tyn_test::StartGL()) return "no GL context\n";
  std::string lines;
  auto firstLine = [&lines] {
    TYN::GetPrintBuffer().Clear();
    g_Assets.DrawDebugInfo();
    const std::string printed = TYN::GetPrintBuffer().GetStr();
    lines += printed.substr(0, printed.find('\n') + 1);
  };
  firstLine();
  std::vector<unsigned char> pixels(512 * 512 * 4);
  cImage* rgba = new cImage();
  rgba->LoadFromData(512, 512, pixels.data(), cImage::FORMAT_RGBA);
  firstLine();
  cImage* alpha = new cImage();
  alpha->LoadFromData(64, 64, pixels.data(), cImage::FORMAT_ALPHA);
  firstLine();
  delete alpha;
  delete rgba;
  firstLine();
  TYN::GetPrintBuffer().Clear();
  return lines;
}

TEST_F(DebugOverlay, TheFirstLineIsTheMegabytesOfTheImages)
{
  TYN_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string lines = ImageMemoryLinesOfANewProgram();
        std::fputs(lines.c_str(), stderr);
        std::exit(lines == "Image Mem: 0.000\n"
                           "Image Mem: 1.000\n"
                           "Image Mem: 1.004\n"
                           "Image Mem: 0.000\n"
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
