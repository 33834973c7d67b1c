// The mapping of the virtual resolution onto window sizes: letterbox
// viewport, borders, conversions both ways and the 2D projection.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/input/Input.h"
#include "core/base/MathTypes.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::LastError;

// Checks how a virtual resolution is laid onto a window, with expected values worked out by hand.
// The mapping is state kept by the engine and lasts from one test to the next, so tests that read
// it begin with Show. Setting the virtual resolution there also returns the display aspect to the
// virtual one, which undoes an aspect left by an earlier test. Later steps then change the window
// or the aspect and read the viewport, borders and conversions again.
void Show(int virtualW, int virtualH, int deviceW, int deviceH)
{
  TYN::SetDeviceSize(deviceW, deviceH);
  TYN::SetVirtualResolution(virtualW, virtualH);
}

struct Letterbox {
  int virtualW, virtualH, deviceW, deviceH;
  float x, y, w, h;        // viewport, GL window pixels
  float borderW, borderH;  // virtual units
};

// First case: 1080 x 1024 / 768 = 1440 pixels wide, which leaves (1920 - 1440) / 2 = 240 on each
// side, or 240 x 1024 / 1440 = 170.67 virtual units. In the fourth the height is 1280 x 768 / 1024
// = 960, with bars of 32 pixels or 25.6 units.
const Letterbox kLetterboxes[] = {
    // Wider target: bars left and right.
    {1024, 768, 1920, 1080, 240, 0, 1440, 1080, 170.66667f, 0},
    {1024, 768, 1366, 768, 171, 0, 1024, 768, 171, 0},
    {100, 100, 800, 600, 100, 0, 600, 600, 100.0f / 6.0f, 0},
    // Taller target: bars top and bottom.
    {1024, 768, 1280, 1024, 0, 32, 1280, 960, 0, 25.6f},
    // 1001 / 2 = 500.5: an odd height takes the ceiling so both bars are 50.
    {200, 100, 1001, 601, 0, 50, 1001, 501, 0, 50 * 100 / 501.0f},
    {200, 100, 1000, 600, 0, 50, 1000, 500, 0, 10},
    // Same aspect: no border.
    {1024, 768, 1024, 768, 0, 0, 1024, 768, 0, 0},
};

TEST(Display, LetterboxViewportBordersAndBounds)
{
  for (const Letterbox& c : kLetterboxes) {
    SCOPED_TRACE(testing::Message() << c.virtualW << "x" << c.virtualH << " on " << c.deviceW << "x"
                                    << c.deviceH);
    Show(c.virtualW, c.virtualH, c.deviceW, c.deviceH);
    // Compared exactly, since the viewport lies on whole pixels; the borders are quotients and get
    // a tolerance.
    EXPECT_EQ(TYN::GetViewportX(), c.x);
    EXPECT_EQ(TYN::GetViewportY(), c.y);
    EXPECT_EQ(TYN::GetViewportWidth(), c.w);
    EXPECT_EQ(TYN::GetViewportHeight(), c.h);
    // The bars on both sides are equal and whole.
    EXPECT_EQ(2 * c.x + c.w, (float)c.deviceW);
    EXPECT_EQ(2 * c.y + c.h, (float)c.deviceH);
    EXPECT_NEAR(TYN::GetBorderWidth(), c.borderW, 1e-3);
    EXPECT_NEAR(TYN::GetBorderHeight(), c.borderH, 1e-3);
    // The bounds are the virtual screen widened by the borders, so the left one is negative when
    // there are bars at the sides: -170.67 to 1194.67 in the first case.
    EXPECT_NEAR(TYN::GetScreenBoundsLeft(), -c.borderW, 1e-3);
    EXPECT_NEAR(TYN::GetScreenBoundsTop(), -c.borderH, 1e-3);
    EXPECT_NEAR(TYN::GetScreenBoundsRight(), c.virtualW + c.borderW, 1e-3);
    EXPECT_NEAR(TYN::GetScreenBoundsBottom(), c.virtualH + c.borderH, 1e-3);
    EXPECT_FLOAT_EQ(TYN::GetVirtualUnitsPerPixelX(), c.virtualW / c.w);
    EXPECT_FLOAT_EQ(TYN::GetVirtualUnitsPerPixelY(), c.virtualH / c.h);

    // Without a user scissor the scissor is the viewport.
    int sx, sy, sw, sh;
    // This holds as long as no test in this program sets a user scissor, which would replace the
    // viewport's for good.
    TYN::GetDeviceScissor(&sx, &sy, &sw, &sh);
    EXPECT_EQ(sx, (int)c.x);
    EXPECT_EQ(sy, (int)c.y);
    EXPECT_EQ(sw, (int)c.w);
    EXPECT_EQ(sh, (int)c.h);

    // The projection puts the whole client area, bars included, in clip space.
    const Matrix4& m = TYN::GetOrthoMatrix();
    // m[0] and m[5] scale, m[12] and m[13] shift. Using the bounds and not 0 and the virtual size
    // is what lets sprites be drawn over the bars.
    EXPECT_NEAR(m[0] * TYN::GetScreenBoundsLeft() + m[12], -1.0f, 1e-4);
    EXPECT_NEAR(m[0] * TYN::GetScreenBoundsRight() + m[12], 1.0f, 1e-4);
    EXPECT_NEAR(m[5] * TYN::GetScreenBoundsTop() + m[13], 1.0f, 1e-4);  // y grows downward
    EXPECT_NEAR(m[5] * TYN::GetScreenBoundsBottom() + m[13], -1.0f, 1e-4);
  }
}

struct DisplayConversion {
  int virtualW, virtualH, deviceW, deviceH;
  float virtualX, virtualY;
  int deviceX, deviceY;  // GL window pixels, y from the bottom
};

// On 1280 x 1024 the viewport starts 32 pixels up and is 960 high, so its top is at 992. Virtual y
// 576 is 576 x 960 / 768 = 720 pixels below that, hence 272. A point outside the virtual screen
// converts too: x -170.67 is the window's left edge.
const DisplayConversion kDisplayConversions[] = {
    {1024, 768, 1920, 1080, 0, 0, 240, 1080},    {1024, 768, 1920, 1080, 1024, 768, 1680, 0},
    {1024, 768, 1920, 1080, 512, 384, 960, 540}, {1024, 768, 1920, 1080, -170.66667f, 100, 0, 939},
    {1024, 768, 1280, 1024, 0, 0, 0, 992},       {1024, 768, 1280, 1024, 1024, 768, 1280, 32},
    {1024, 768, 1280, 1024, 256, 576, 320, 272}, {100, 100, 640, 480, 50, 25, 320, 360},
};

TEST(Display, VirtualToDeviceAndBack)
{
  for (const DisplayConversion& c : kDisplayConversions) {
    SCOPED_TRACE(testing::Message() << c.virtualW << "x" << c.virtualH << " on " << c.deviceW << "x"
                                    << c.deviceH << " at " << c.virtualX << "," << c.virtualY);
    Show(c.virtualW, c.virtualH, c.deviceW, c.deviceH);
    EXPECT_EQ(TYN::ScreenToDeviceX(c.virtualX), c.deviceX);
    EXPECT_EQ(TYN::ScreenToDeviceY(c.virtualY), c.deviceY);
    // Input positions come as client pixels counted from the top.
    EXPECT_NEAR(TYN::DeviceToVirtualX(c.deviceX), c.virtualX, TYN::GetVirtualUnitsPerPixelX() / 2);
    // The subtraction turns the height above the bottom into a distance from the top. Device
    // positions are whole, so the way back may miss by half a pixel: y 100 becomes 939, which
    // returns as 141 x 768 / 1080 = 100.27.
    EXPECT_NEAR(TYN::DeviceToVirtualY(c.deviceH - c.deviceY), c.virtualY,
                TYN::GetVirtualUnitsPerPixelY() / 2);
  }
}

TEST(Display, AspectsAreFractional)
{
  Show(1024, 768, 1024, 768);
  EXPECT_NEAR(TYN::GetDisplayAspect(), 1.3333f, 1e-4);
  EXPECT_FLOAT_EQ(TYN::GetAspectCorrection(), 1.0f);
  // 0 and -1 give the same result here because the virtual screen and the window are both 4:3.
  TYN::SetDisplayAspect(0);
  EXPECT_NEAR(TYN::GetDisplayAspect(), 1.3333f, 1e-4);
  TYN::SetDisplayAspect(-1);
  EXPECT_NEAR(TYN::GetDisplayAspect(), 1.3333f, 1e-4);
  TYN::SetDisplayAspect(1.0f);
  // The correction is the display aspect over the virtual one: 1.0 / 1.3333 = 0.75.
  EXPECT_NEAR(TYN::GetAspectCorrection(), 0.75f, 1e-6);
}

TEST(Display, NegativeAspectFollowsTheWindow)
{
  Show(1024, 768, 1920, 1080);
  // With -1 the viewport fills the window, so a 4:3 virtual screen is stretched over 1920 x 1080
  // without bars.
  TYN::SetDisplayAspect(-1);
  EXPECT_EQ(TYN::GetViewportWidth(), 1920);
  EXPECT_EQ(TYN::GetViewportHeight(), 1080);
  EXPECT_EQ(TYN::GetBorderWidth(), 0);

  TYN::UpdateDeviceSize(1280, 1024);
  EXPECT_FLOAT_EQ(TYN::GetDisplayAspect(), 1.25f);
  EXPECT_EQ(TYN::GetViewportWidth(), 1280);
  EXPECT_EQ(TYN::GetViewportHeight(), 1024);

  // The virtual aspect holds until the next resize.
  TYN::SetVirtualResolution(1000, 500);
  EXPECT_FLOAT_EQ(TYN::GetDisplayAspect(), 2.0f);
  // An aspect of 2 in the 1280 x 1024 window gives 1280 / 2 = 640 rows.
  EXPECT_EQ(TYN::GetViewportHeight(), 640);
  // The earlier -1 is still in force, so this resize takes the window's aspect again: 800 / 800 =
  // 1.
  TYN::UpdateDeviceSize(800, 800);
  EXPECT_FLOAT_EQ(TYN::GetDisplayAspect(), 1.0f);
  EXPECT_EQ(TYN::GetViewportHeight(), 800);

  // A fixed aspect stops the following.
  TYN::SetDisplayAspect(2.0f);
  TYN::UpdateDeviceSize(1000, 1000);
  EXPECT_FLOAT_EQ(TYN::GetDisplayAspect(), 2.0f);
}

TEST(Display, ResizeUpdatesTheMapping)
{
  Show(1024, 768, 1024, 768);
  TYN::UpdateDeviceSize(1920, 1080);
  EXPECT_EQ(TYN::GetDeviceWidth(), 1920);
  EXPECT_EQ(TYN::GetDeviceHeight(), 1080);
  EXPECT_EQ(TYN::GetWindowWidth(), 1920);
  EXPECT_EQ(TYN::GetViewportX(), 240);
  // Virtual 0 is the left edge of the viewport, not of the window.
  EXPECT_EQ(TYN::ScreenToDeviceX(0), 240);

  // A minimised window reports no client area: the last size stays.
  for (auto size : {std::make_pair(0, 0), std::make_pair(0, 500), std::make_pair(800, 0)}) {
    // One side of zero is enough for the size to be ignored, and the window size, device size and
    // viewport all stay as they were.
    TYN::UpdateDeviceSize(size.first, size.second);
    EXPECT_EQ(TYN::GetDeviceWidth(), 1920);
    EXPECT_EQ(TYN::GetDeviceHeight(), 1080);
    EXPECT_EQ(TYN::GetWindowHeight(), 1080);
    EXPECT_EQ(TYN::GetViewportX(), 240);
  }
}

// Zero and negative sizes are both raised to 1, so ratios with the virtual size never divide by
// zero.
TEST(Display, VirtualSizesBelowOneBecomeOne)
{
  Show(0, -5, 640, 480);
  EXPECT_EQ(TYN::GetVirtualWidth(), 1);
  EXPECT_EQ(TYN::GetVirtualHeight(), 1);
}

TEST(Display, UnitsPerPixelWithoutViewportAreZero)
{
  // Show goes through SetDeviceSize, which accepts 0 x 0; UpdateDeviceSize would keep the previous
  // size and this case would not arise.
  Show(1024, 768, 0, 0);
  EXPECT_EQ(TYN::GetVirtualUnitsPerPixelX(), 0.0f);
  EXPECT_EQ(TYN::GetVirtualUnitsPerPixelY(), 0.0f);
}

TEST(Display, ClearColourClampsAndCarriesTheBorder)
{
  TYN::SetClearColor(300, 128, 0);
  // 300 is clamped to 255, and red sits in the highest of the three bytes: 255, 128, 0 become FF,
  // 80, 00.
  EXPECT_EQ(TYN::GetClearColor(), 0xFF8000u);
  EXPECT_EQ(TYN::GetBorderColor(), 0xFF8000u);
  TYN::SetClearColor(1, 2, 3);
  EXPECT_EQ(TYN::GetClearColor(), 0x010203u);
  EXPECT_EQ(TYN::GetBorderColor(), 0x010203u);
}

// At the start the view has no offset and zoom 1, so world and screen positions are equal. No test
// in this program may move the view before this one.
TEST(Display, WorldToScreenWithTheStartView)
{
  Show(1024, 768, 1024, 768);
  EXPECT_EQ(TYN::WorldToScreenX(123.5f), 123.5f);
  EXPECT_EQ(TYN::WorldToScreenY(-40.0f), -40.0f);
  EXPECT_EQ(TYN::GetViewZoom(), 1.0f);
}

TEST(Display, RenderToImageNeedsAnImage)
{
  TYN::SetErrorMode(1);  // report without throwing, as after start-up
  Show(1024, 768, 1024, 768);
  TYN::SetRenderToImage(0, 0);
  EXPECT_EQ(LastError(), "Failed to set render to image, at least one image must be greater than 0");
  EXPECT_FALSE(TYN::IsRenderingToImage());
  // A negative number counts as no image, just like 0.
  TYN::SetRenderToImage(0, -1);
  EXPECT_FALSE(TYN::IsRenderingToImage());
  // The first argument is the colour image and the second the depth image. Either may be 0 alone,
  // so each message here comes from the missing image and not from the check that at least one is
  // given.
  TYN::SetRenderToImage(77, 0);
  EXPECT_EQ(LastError(), "Failed to render to color image 77 - image does not exist ");
  TYN::SetRenderToImage(0, 78);
  EXPECT_EQ(LastError(), "Failed to render to depth image 78 - image does not exist ");
  EXPECT_FALSE(TYN::IsRenderingToImage());
}

}  // namespace
