// The on-screen virtual joysticks and buttons: mouse presses and touches on
// their sprites capture them, the input update turns the capturer into the
// stick's value or the button's state and drops it once released, and the
// drawing places the stick within its base.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/display/Display.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"
#include "scene2d/Scene2DGL.h"
#include "scene2d/Sprite.h"

namespace {

// A sprite of the size with its centre (the offset point) at (x, y).
std::unique_ptr<cSprite> SpriteAt(float x, float y, float width, float height)
{
  auto sprite = std::make_unique<cSprite>();
  sprite->SetSize(width, height, true);
  sprite->SetPositionByOffset(x, y);
  return sprite;
}

// A stick whose base is 100 units wide around (200, 200), and a button of
// 60 x 40 around (400, 200), both active and visible, in slot 0 of their
// tables; one virtual unit per pixel.
class VirtualControls : public testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetDeviceSize(640, 480);
    TYN::SetVirtualResolution(640, 480);
    TYN::MakeMouseRecord(0);
    m_base = SpriteAt(200, 200, 100, 100);
    m_stickSprite = SpriteAt(200, 200, 20, 20);
    m_stick.m_pBaseSprite = m_base.get();
    m_stick.m_pStickSprite = m_stickSprite.get();
    m_stick.m_bActive = m_stick.m_bVisible = 1;
    m_up = SpriteAt(400, 200, 60, 40);
    m_down = SpriteAt(400, 200, 60, 40);
    m_button.m_pUpSprite = m_up.get();
    m_button.m_pDownSprite = m_down.get();
    m_button.m_bActive = m_button.m_bVisible = 1;
    TYN::g_pVirtualJoystick[0] = &m_stick;
    TYN::g_pVirtualButton[0] = &m_button;
    TYN::UpdateInput();
  }
  void TearDown() override
  {
    TYN::MouseLeftButton(0, 0);
    for (unsigned int id = 1; id <= 3; ++id) TYN::TouchReleased(id, 0, 0);
    TYN::UpdateInput();
    TYN::g_pVirtualJoystick[0] = nullptr;
    TYN::g_pVirtualButton[0] = nullptr;
    TYN::SetDisplayAspect(0);
  }

  static void PressMouse(int x, int y)
  {
    TYN::MouseMove(0, x, y);
    TYN::MouseLeftButton(0, 1);
  }

  void ExpectStick(float x, float y, const char* what)
  {
    EXPECT_NEAR(m_stick.m_fX, x, 1e-5) << what << " at " << x << ", " << y;
    EXPECT_NEAR(m_stick.m_fY, y, 1e-5) << what << " at " << x << ", " << y;
  }

  std::unique_ptr<cSprite> m_base, m_stickSprite, m_up, m_down;
  cScreenJoystick m_stick;
  cScreenButton m_button;
};

TEST_F(VirtualControls, MousePressOnTheBaseDrivesTheStickWithinTheUnitCircle)
{
  PressMouse(230, 200);
  cMouse* mouse = TYN::GetMouseRecord(0);
  EXPECT_EQ(m_stick.m_pCapturingMouse, mouse);
  EXPECT_EQ(m_button.m_pCapturingMouse, nullptr);
  // The press is taken: the game does not see the left button.
  EXPECT_EQ(TYN::GetRawMouseLeftState(), 0);

  // The offset from the base's centre in half base widths, scaled down to
  // the unit circle when it lies outside.
  const struct {
    int x, y;
    float stickX, stickY;
  } kCases[] = {
      {230, 200, 0.6f, 0.0f},
      {200, 170, 0.0f, -0.6f},
      {210, 220, 0.2f, 0.4f},
      {250, 200, 1.0f, 0.0f},
      {200, 600, 0.0f, 1.0f},
      {-200, 200, -1.0f, 0.0f},
      {250, 250, 0.70710678f, 0.70710678f},
      {260, 120, 0.6f, -0.8f},
  };
  for (const auto& c : kCases) {
    TYN::MouseMove(0, c.x, c.y);
    TYN::UpdateInput();
    ExpectStick(c.stickX, c.stickY, "mouse");
  }

  // Released: the capture ends at the next update and the stick centres.
  TYN::MouseLeftButton(0, 0);
  TYN::UpdateInput();
  EXPECT_EQ(m_stick.m_pCapturingMouse, nullptr);
  ExpectStick(0, 0, "released");
  TYN::MouseMove(0, 250, 200);
  TYN::UpdateInput();
  ExpectStick(0, 0, "moved after the release");
}

TEST_F(VirtualControls, TouchWinsOverTheMouseAndIsDroppedOnceReleased)
{
  PressMouse(230, 200);
  TYN::TouchPressed(1, 200, 170);
  EXPECT_EQ(m_stick.m_pCapturingTouch, TYN::FindTouch(1));
  TYN::UpdateInput();
  ExpectStick(0, -0.6f, "touch and mouse");
  TYN::TouchMoved(1, 200, 230);
  TYN::UpdateInput();
  ExpectStick(0, 0.6f, "touch moved");

  // The controls see the release before the touch slot is freed.
  TYN::TouchReleased(1, 200, 230);
  TYN::UpdateInput();
  EXPECT_EQ(m_stick.m_pCapturingTouch, nullptr);
  ExpectStick(0.6f, 0, "mouse again");
}

TEST_F(VirtualControls, StickHeightIsReadThroughTheDisplayStretch)
{
  TYN::SetDisplayAspect(640.0f / 480.0f * 2);  // twice as tall as the virtual aspect
  ASSERT_FLOAT_EQ(TYN::GetAspectCorrection(), 2.0f);
  TYN::TouchPressed(2, 200, 200);
  TYN::TouchMoved(2, 220, 240);
  TYN::UpdateInput();
  ExpectStick(0.4f, 0.4f, "stretched");
}

TEST_F(VirtualControls, PressesCaptureEveryActiveControlTheyHitAndNoOther)
{
  // Outside both: nothing is captured and the game sees the press.
  PressMouse(300, 300);
  EXPECT_EQ(m_stick.m_pCapturingMouse, nullptr);
  EXPECT_EQ(m_button.m_pCapturingMouse, nullptr);
  EXPECT_EQ(TYN::GetRawMouseLeftState(), 1);
  TYN::MouseLeftButton(0, 0);

  // An inactive control is not hit, and its stick reads 0.
  m_stick.m_bActive = 0;
  PressMouse(230, 200);
  EXPECT_EQ(m_stick.m_pCapturingMouse, nullptr);
  TYN::UpdateInput();
  ExpectStick(0, 0, "inactive");
  TYN::MouseLeftButton(0, 0);
  m_stick.m_bActive = 1;

  // Overlapping controls both capture.
  m_base->SetPositionByOffset(400, 200);
  TYN::TouchPressed(3, 400, 200);
  EXPECT_EQ(m_stick.m_pCapturingTouch, TYN::FindTouch(3));
  EXPECT_EQ(m_button.m_pCapturingTouch, TYN::FindTouch(3));
}

TEST_F(VirtualControls, ButtonIsDownWhileACapturerIsHeld)
{
  const struct {
    const char* what;
    void (*event)();
    int down, previous;
  } kSteps[] = {
      {"pressed by the mouse", [] { PressMouse(400, 200); }, 1, 0},
      {"held", [] {}, 1, 1},
      {"touched as well", [] { TYN::TouchPressed(1, 410, 190); }, 1, 1},
      {"mouse released, touch held", [] { TYN::MouseLeftButton(0, 0); }, 1, 1},
      {"touch released", [] { TYN::TouchReleased(1, 410, 190); }, 0, 1},
      {"up", [] {}, 0, 0},
  };
  for (const auto& step : kSteps) {
    step.event();
    TYN::UpdateInput();
    EXPECT_EQ(m_button.m_bDown, step.down) << step.what;
    EXPECT_EQ(m_button.m_bPrevDown, step.previous) << step.what;
  }

  // An inactive button reads up while pressed.
  PressMouse(400, 200);
  TYN::UpdateInput();
  m_button.m_bActive = 0;
  TYN::UpdateInput();
  EXPECT_EQ(m_button.m_bDown, 0);
  EXPECT_EQ(m_button.m_bPrevDown, 0);
}

// ----------------------------------------------------------------- drawing

class VirtualControlDrawing : public tyn_test::Scene2DGLTest {};

TEST_F(VirtualControlDrawing, StickMovesAnEighthOfTheBaseAndButtonsShowTheirState)
{
  using tyn_test::kBlue;
  using tyn_test::kGreen;
  using tyn_test::kRed;
  using tyn_test::kWhite;
  auto base = SpriteAt(100, 100, 100, 100);
  base->SetColor(0, 0, 255, 255);
  auto stickSprite = SpriteAt(0, 0, 20, 20);
  stickSprite->SetColor(255, 0, 0, 255);
  cScreenJoystick stick;
  stick.m_pBaseSprite = base.get();
  stick.m_pStickSprite = stickSprite.get();
  stick.m_bVisible = 1;
  stick.m_fX = 1;
  stick.m_fY = -0.8f;
  stick.Draw();
  // The stick's centre: (100 + 1 x 12.5, 100 - 0.8 x 12.5) = (112.5, 90).
  EXPECT_FLOAT_EQ(stickSprite->GetXByOffset(), 112.5f);
  EXPECT_FLOAT_EQ(stickSprite->GetYByOffset(), 90.0f);
  EXPECT_EQ(Pixel(112, 90), kRed);
  EXPECT_EQ(Pixel(121, 81), kRed);
  EXPECT_EQ(Pixel(124, 90), kBlue);
  EXPECT_EQ(Pixel(112, 78), kBlue);
  EXPECT_EQ(Pixel(51, 51), kBlue);
  EXPECT_EQ(Pixel(48, 100), tyn_test::kBlack);

  auto up = SpriteAt(250, 100, 40, 40);
  auto down = SpriteAt(250, 100, 40, 40);
  down->SetColor(0, 255, 0, 255);
  cScreenButton button;
  button.m_pUpSprite = up.get();
  button.m_pDownSprite = down.get();
  button.m_bVisible = 1;
  button.Draw();
  EXPECT_EQ(Pixel(250, 100), kWhite);
  button.m_bDown = 1;
  button.Draw();
  EXPECT_EQ(Pixel(250, 100), kGreen);

  // Hidden controls draw nothing.
  TYN::ClearScreen();
  stick.m_bVisible = button.m_bVisible = 0;
  stick.Draw();
  button.Draw();
  EXPECT_EQ(Pixel(100, 100), tyn_test::kBlack);
  EXPECT_EQ(Pixel(250, 100), tyn_test::kBlack);
}

}  // namespace
