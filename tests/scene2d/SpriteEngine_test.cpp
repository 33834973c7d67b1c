// Sprites inside a started engine: the 2D passes around the 3D scene with
// queued lines on top, the start-up splash, and the fill of the drawn area
// when the letterbox bars have a colour of their own.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "core/display/WindowMode.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Sprite.h"
#include "Scene2DGL.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::kBlue;
using tyn_test::kGreen;
using tyn_test::kRed;
using tyn_test::kWhite;
using tyn_test::LastError;
using tyn_test::RGB;

// The window asked for: 640 x 400, which a desktop too small for it shrinks
// with its aspect kept. Each test starts one virtual unit a pixel of the
// window it got.
constexpr int kWidth = 640, kHeight = 400;

class SpriteEngine : public tyn_test::StartedEngineTest<kWidth, kHeight> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const tyn_test::Size window = WindowSize();
    ASSERT_EQ(TYN::GetDeviceWidth(), window.width);
    ASSERT_EQ(TYN::GetDeviceHeight(), window.height);
    TYN::SetVirtualResolution(window.width, window.height);
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
  }
  void TearDown() override
  {
    TYN::ResetFramePasses();
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
  }

  static void Place(unsigned int id, float x, float y, float size, RGB colour, int depth)
  {
    tyn_test::PlaceSprite(id, x, y, size, size, colour, depth);
  }
};

RGB Pixel(int x, int y) { return tyn_test::ReadPixel(x, y, SpriteEngine::WindowSize().height); }

TEST_F(SpriteEngine, BackSpritesBehindTheSceneFrontSpritesAndLinesAbove)
{
  // The 3D scene stands in as a green square from (30, 30) to (80, 80).
  TYN::FramePasses().Draw3D = [] {
    cRenderer::SetScissor(30, SpriteEngine::WindowSize().height - 80, 50, 50);
    gl.ClearColor(0, 1, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    TYN::RestoreScissor();
  };
  Place(1, 10, 10, 50, kRed, 6000);
  Place(2, 50, 50, 50, kBlue, 100);
  TYN::DrawLine(0, 55, 120, 55, 255, 255, 255);
  TYN::Render();
  EXPECT_EQ(Pixel(20, 20), kRed);
  EXPECT_EQ(Pixel(40, 40), kGreen);
  EXPECT_EQ(Pixel(70, 70), kBlue);
  EXPECT_EQ(Pixel(90, 90), kBlue);
  EXPECT_EQ(Pixel(70, 55), kWhite);
  EXPECT_EQ(Pixel(20, 55), kWhite);
}

// The buffer swap is replaced by a look at the frame about to be shown.
RGB g_shown;
std::vector<unsigned int> g_sleeps;
long long g_now = 0;

TEST_F(SpriteEngine, SplashShowsAloneForASecondThenGoes)
{
  const TYN::cClockSource clock = {[] { return ++g_now; }, [] { return 1000000LL; },
                                   [](unsigned int ms) { g_sleeps.push_back(ms); }};
  TYN::SetClockSource(&clock);
  TYN::PlatformStartTimer();
  TYN::FramePasses().BufferSwap = [] {
    const tyn_test::Size window = SpriteEngine::WindowSize();
    g_shown = Pixel(window.width / 2, window.height / 2);
  };

  // The splash as the start-up makes it, with an image made in memory.
  std::vector<unsigned char> pixels(64 * 32 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
  cImage* image = new cImage();
  image->LoadFromData(64, 32, pixels.data(), cImage::FORMAT_RGBA);
  TYN::SetVirtualResolution(100, 100);
  TYN::SetDisplayAspect(1.0f);
  cSprite* splash = new cSprite(image);
  TYN::ShowSplash(splash);

  EXPECT_EQ(TYN::GetVirtualWidth(), 64);
  EXPECT_EQ(TYN::GetVirtualHeight(), 32);
  EXPECT_EQ(TYN::GetOrientationFlags() & 0xFu, 0xCu);  // landscape only
  EXPECT_EQ(LastError(), "Displayed Splash Screen");
  EXPECT_EQ(g_shown, kRed);
  ASSERT_FALSE(g_sleeps.empty());
  EXPECT_EQ(g_sleeps.back(), 1000u);
  EXPECT_EQ(TYN::GetSplashSprite(), splash);

  // The first front pass keeps it, the second deletes it.
  TYN::Render2DFront();
  EXPECT_EQ(TYN::GetSplashSprite(), splash);
  TYN::Render2DFront();
  EXPECT_EQ(TYN::GetSplashSprite(), nullptr);
  delete image;

  TYN::SetClockSource(nullptr);
  TYN::PlatformStartTimer();
  TYN::ResetSwapTime();
  TYN::SetOrientationAllowed(1, 1, 1, 1);
}

TEST_F(SpriteEngine, BarsOfTheirOwnColourAroundTheClearColour)
{
  // A square in the middle of the window, as high as it: 400 x 400 in 640 x
  // 400, with bars of 120 either side. Where the bars share an odd number
  // of columns, the square's edges fall in the middle of a column, which
  // goes either way.
  const tyn_test::Size window = WindowSize();
  const int w = window.width, h = window.height, bar = (w - h) / 2, odd = (w - h) % 2;
  ASSERT_GT(bar, 0);
  TYN::SetVirtualResolution(100, 100);
  TYN::SetClearColor(0, 0, 255);
  TYN::SetBorderColor(255, 0, 0);
  TYN::ClearScreen();
  EXPECT_EQ(Pixel(0, h / 2), kRed);
  EXPECT_EQ(Pixel(bar - 1, 0), kRed);
  EXPECT_EQ(Pixel(bar + odd, 0), kBlue);
  EXPECT_EQ(Pixel(w / 2, h / 2), kBlue);
  EXPECT_EQ(Pixel(bar + h - 1, h - 1), kBlue);
  EXPECT_EQ(Pixel(bar + h + odd, h - 1), kRed);
  // The same colour again: the bars follow the clear colour.
  TYN::SetBorderColor(0, 0, 0);
  TYN::SetClearColor(0, 0, 0);
  TYN::ClearScreen();
  EXPECT_EQ(Pixel(0, h / 2), (RGB{0, 0, 0}));
}

}  // namespace
