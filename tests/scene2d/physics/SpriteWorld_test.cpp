// A sprite of the commands with an outline shape and a body in the started
// engine: the frame update steps the world and moves the sprite to its body,
// and the render draws it there.
#include <gtest/gtest.h>

#include <vector>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Scene2DGL.h"
#include "scene2d/Sprite.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::kBlack;
using tyn_test::kGreen;

constexpr int kWorldWidth = 640, kWorldHeight = 400;

class SpriteWorld : public tyn_test::StartedEngineTest<kWorldWidth, kWorldHeight> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetVirtualResolution(kWorldWidth, kWorldHeight);
    ASSERT_EQ(TYN::GetAspectCorrection(), 1.0f);
    TYN::SetClearColor(0, 0, 0);
  }
  void TearDown() override
  {
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
    delete TYN::g_Images.RemoveItem(20);
  }
};

TEST_F(SpriteWorld, AnOutlineSpriteFallsOntoTheBottomWallAndIsDrawnThere)
{
  // 32 x 32, opaque where the column is at most the row: a triangle whose
  // flat bottom is pixel row 31, 15 units below the centre.
  std::vector<unsigned char> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pixels.insert(pixels.end(), {0, 255, 0, (unsigned char)(x <= y ? 255 : 0)});
  cImage* image = new cImage();
  image->LoadFromData(32, 32, pixels.data(), cImage::FORMAT_RGBA);
  image->SetID(20);
  TYN::g_Images.AddItem(image, 20);

  TYN::CreateSprite(1, 20);
  TYN::SetSpritePosition(1, 304, 84);  // offset point (320, 100)
  cSprite* sprite = TYN::g_Sprites.GetItem(1);
  sprite->SetShape(3, 0);
  sprite->CreatePhysicsBody(2);

  // Fallen 10 / 3600 x n (n + 1) / 2 physics units after n updates of
  // 1/60 s, five times as many virtual units.
  struct Check {
    int updates;
    float y;
  } checks[] = {{10, 100.763889f}, {30, 106.458333f}, {60, 125.416667f}};
  int done = 0;
  for (const Check& c : checks) {
    for (; done < c.updates; ++done) TYN::Update(1.0f / 60);
    EXPECT_NEAR(TYN::GetSpriteX(1), 304, 1e-3) << c.updates;
    EXPECT_NEAR(TYN::GetSpriteY(1), c.y - 16, 3e-3) << c.updates;
  }
  for (; done < 480; ++done) TYN::Update(1.0f / 60);
  // On the bottom wall's face at y = 400, the skins 0.015 physics units apart.
  EXPECT_NEAR(sprite->GetYByOffset(), 400 - 15 - 0.075f, 0.05f);
  EXPECT_NEAR(sprite->GetXByOffset(), 320, 0.1f);

  TYN::ClearScreen();
  TYN::Render();
  const int top = kWorldHeight - 32;
  EXPECT_EQ(tyn_test::ReadPixel(306, top + 29, kWorldHeight), kGreen);
  EXPECT_EQ(tyn_test::ReadPixel(332, top + 3, kWorldHeight), kBlack);
  EXPECT_EQ(tyn_test::ReadPixel(320, top - 10, kWorldHeight), kBlack);
}

}  // namespace
