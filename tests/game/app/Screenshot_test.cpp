// Screenshots: the frame drawn at once, sprites and 3D scene over the back
// buffer, saved as the first free "Screenshot_<n>.png" of the write folder
// (a file of the read folder counts as taken), the image's ID given back
// and the request cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/face/Display.h"
#include "support/SpaceTest.h"
#include "game/assets/Assets.h"
#include "render/ImageFiles.h"
#include "render/face/Images.h"
#include "scene2d/face/Sprites.h"
#include "support/TempFolders.h"
#include "support/TestEngine.h"

namespace {

// One screen pixel a virtual unit.
constexpr int kWidth = 160, kHeight = 120;

class Screenshots : public tyn_test::SpaceFixture<tyn_test::StartedEngineTest<kWidth, kHeight>> {
 protected:
  void SetUp() override
  {
    SpaceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_Assets = Assets();
    TYN::SetVirtualResolution(kWidth, kHeight);
    TYN::SetClearColor(200, 40, 10);
    TYN::ClearScreen();
  }
  void TearDown() override
  {
    g_Assets = Assets();
    SpaceFixture::TearDown();
  }

  static void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

  // The names of the folder's files, sorted.
  static std::vector<std::string> Files(const std::string& folder)
  {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Screenshots, TheFirstFreeNumberIsTaken)
{
  struct Case {
    const char* what;
    std::vector<int> written, read;
    std::vector<std::string> after;
  } cases[] = {
      {"an empty folder", {}, {}, {"Screenshot_1.png"}},
      {"numbers 1 to 3 taken",
       {1, 2, 3},
       {},
       {"Screenshot_1.png", "Screenshot_2.png", "Screenshot_3.png", "Screenshot_4.png"}},
      {"a gap before 2", {2}, {}, {"Screenshot_1.png", "Screenshot_2.png"}},
      {"1 beside the program", {}, {1}, {"Screenshot_2.png"}},
      {"up to 10, past one digit", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tyn_test::TempFolders folders;
    for (int n : c.written) Touch(folders.writeDir + "Screenshot_" + std::to_string(n) + ".png");
    for (int n : c.read) Touch(folders.readDir + "Screenshot_" + std::to_string(n) + ".png");
    g_Game.screenshotRequested = true;
    g_Game.TakeScreenshot();
    EXPECT_FALSE(g_Game.screenshotRequested);
    std::vector<std::string> after = c.after;
    if (after.empty()) {
      for (int n = 1; n <= 10; ++n) after.push_back("Screenshot_" + std::to_string(n) + ".png");
      std::sort(after.begin(), after.end());
    }
    EXPECT_EQ(Files(folders.writeDir), after);
    // The grab's image is gone and its ID free again.
    EXPECT_EQ(TYN::GetImageExists(1), 0);
    EXPECT_EQ(g_Assets.liveImages, 0);
    EXPECT_EQ(g_Assets.nextImageId, 1);
  }
}

TEST_F(Screenshots, ThePictureIsTheFrameDrawnOverTheBackBuffer)
{
  tyn_test::TempFolders folders;
  // A sprite in the top-left corner, a box in the middle of the 3D scene
  // (camera 1 looks at the origin), and the clear colour around them.
  TYN::CreateSprite(1, 0);
  TYN::SetSpriteSize(1, 40, 40);
  TYN::SetSpritePosition(1, 0, 0);
  TYN::SetSpriteColor(1, 20, 220, 30, 255);
  TYN::CreateObjectBox(300, 8, 8, 8);
  TYN::SetObjectColorEmissive(300, 255, 255, 255);
  g_Game.TakeScreenshot();
  TYN::DeleteSprite(1);

  int width = 0, height = 0;
  bool alpha = false;
  unsigned char* pixels = nullptr;
  ASSERT_TRUE(ReadPNGFile((folders.writeDir + "Screenshot_1.png").c_str(), &width, &height, &alpha, &pixels));
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  const int channels = alpha ? 4 : 3;
  auto rgb = [&](int x, int y) {
    const unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
    return std::vector<int>(p, p + 3);
  };
  EXPECT_EQ(rgb(20, 20), (std::vector<int>{20, 220, 30}));
  EXPECT_EQ(rgb(150, 110), (std::vector<int>{200, 40, 10}));
  EXPECT_NE(rgb(80, 60), (std::vector<int>{200, 40, 10}));
  delete[] pixels;
}

}  // namespace
