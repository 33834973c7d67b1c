// The HUD's overlays: the radar backdrop and its drive status light, the
// target compass, the target box, targets whose index is no longer valid,
// and the re-layout of the bottom-anchored panels when the bottom moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "HudTest.h"
#include "core/base/MathCommands.h"
#include "game/hud/Hud.h"
#include "scene3d/face/Camera.h"

namespace {

using hud_test::Pixel;
using hud_test::RGB;

class HudOverlays : public hud_test::HudTest {
 protected:
  // The player's ship at the origin, hidden, with the scratch object.
  void SetUp() override
  {
    HudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetObjectVisible(AddPlayer().objectId, 0);
    g_ScratchObject.objectId = MakeObject(0, 0, 0);
    TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  }
  void TearDown() override
  {
    g_ScratchObject = ScratchObject();
    HudTest::TearDown();
  }

  // The queued lines in the colour: each as x1, y1, x2, y2.
  static std::vector<std::array<float, 4>> LinesIn(uint32_t colour)
  {
    unsigned int count = 0;
    const float* lines = TYN::GetQueuedLines(&count);
    std::vector<std::array<float, 4>> found;
    for (unsigned int i = 0; i < count; ++i) {
      const float* line = lines + i * 6;
      uint32_t c;
      std::memcpy(&c, &line[2], sizeof c);
      if (c == colour) found.push_back({line[0], line[1], line[3], line[4]});
    }
    return found;
  }
};

// The light stands 162 right of and 30 above the radar's centre, which is
// at (512, 630) for a bottom at 720.
TEST_F(HudOverlays, TheDriveLightFollowsTheNearestObjectAndHostiles)
{
  struct Case {
    const char* what;
    float nearest;
    bool hostile;
    int32_t status;
    RGB light;
  };
  const RGB red = {128, 0, 0}, yellow = {200, 200, 0}, green = {0, 128, 0};
  const Case cases[] = {
      {"nothing near", 0, false, 2, green},
      {"an object within 2200", 2199, false, 1, yellow},
      {"an object within 2200 beside a hostile", 1000, true, 1, yellow},
      {"an object at 2200", 2200, false, 2, green},
      {"a hostile contact", 3000, true, 0, red},
  };
  Radar& radar = g_Game.radar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    radar.nearest = c.nearest;
    radar.hostileInRange = c.hostile;
    TYN::ClearScreen();
    radar.DrawBackdrop(0, 0, true);
    TYN::Render();
    EXPECT_EQ(radar.driveStatus, c.status);
    EXPECT_FLOAT_EQ(radar.centreX, 512);
    EXPECT_FLOAT_EQ(radar.centreY, 630);
    EXPECT_EQ(Pixel(674, 600), c.light);
    EXPECT_EQ(Pixel(512, 660), (RGB{32, 16, 16}));
  }
}

TEST_F(HudOverlays, AHiddenRadarDrawsNothingButKeepsTheStatus)
{
  Radar& radar = g_Game.radar;
  radar.hostileInRange = true;
  radar.DrawBackdrop(10, 5, false);
  EXPECT_EQ(radar.driveStatus, 0);
  EXPECT_FLOAT_EQ(radar.centreX, 522);
  EXPECT_FLOAT_EQ(radar.centreY, 625);
  unsigned int lines = 0;
  TYN::GetQueuedLines(&lines);
  EXPECT_EQ(lines, 0u);
}

// The ball's centre is at (350, 600) for a bottom at 720. The ring of
// radius 3 crosses the ball's middle row as many whole pixels either side of
// its centre pixel as its radius holds: 3 with one unit a pixel.
TEST_F(HudOverlays, TheCompassShowsATargetBehindAsARingAtTheCentre)
{
  TargetCompass& compass = g_Game.compass;
  TYN::ClearScreen();
  EXPECT_FALSE(compass.Draw(0, 0, 0));
  TYN::Render();
  EXPECT_FLOAT_EQ(compass.x, 350);
  EXPECT_FLOAT_EQ(compass.y, 600);
  const RGB dark = {32, 16, 16}, dot = {160, 160, 160};
  const tyn_test::Area viewport = hud_test::Viewport();
  const int centreX = viewport.x + int(std::lround(350 / hud_test::UnitsPerPixelX()));
  const int centreY = viewport.y + int(std::lround(600 / hud_test::UnitsPerPixelY()));
  const int rim = int(3 / hud_test::UnitsPerPixelX());
  ASSERT_GE(rim, 1) << "a ring within the centre pixel";
  EXPECT_EQ(Pixel(350, 600), dark);
  EXPECT_EQ(hud_test::WindowPixel(centreX + rim, centreY), dark);

  const uint32_t behind = MakeObject(0, 0, -50);
  TYN::SetObjectVisible(behind, 0);
  TYN::ClearScreen();
  EXPECT_FALSE(compass.Draw(0, 0, behind));
  TYN::Render();
  EXPECT_EQ(Pixel(350, 600), dark);
  EXPECT_EQ(hud_test::WindowPixel(centreX + rim, centreY), dot);
  EXPECT_EQ(hud_test::WindowPixel(centreX - rim, centreY), dot);
}

TEST_F(HudOverlays, TheChaseViewBoxesTheTargetOnScreen)
{
  SpaceObject target;
  target.objectId = MakeObject(0, 0, 20);
  TYN::SetObjectVisible(target.objectId, 0);
  g_Game.entities.objects.push_back(target);
  g_Game.entities.objects[0].target.kind = 1;
  g_Game.entities.objects[0].target.index = 1;
  g_Game.viewMode = 0;
  g_Game.DrawHudOverlays();
  const float sx = TYN::GetScreenXFrom3D(0, 0, 20), sy = TYN::GetScreenYFrom3D(0, 0, 20);
  const std::vector<std::array<float, 4>> box = LinesIn(TYN::MakeColor(128, 128, 128));
  ASSERT_EQ(box.size(), 4u);
  // Each side 3 from the point, snapped to the pixel grid: within a pixel
  // and a half of the window's (a line's end reaches half a pixel past the
  // centre of the pixel it snapped to).
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const std::array<float, 4>& line : box) {
    left = std::min({left, line[0], line[2]});
    right = std::max({right, line[0], line[2]});
    top = std::min({top, line[1], line[3]});
    bottom = std::max({bottom, line[1], line[3]});
  }
  const float across = 1.5f * hud_test::UnitsPerPixelX(), down = 1.5f * hud_test::UnitsPerPixelY();
  EXPECT_NEAR(left, sx - 3, across);
  EXPECT_NEAR(right, sx + 3, across);
  EXPECT_NEAR(top, sy - 3, down);
  EXPECT_NEAR(bottom, sy + 3, down);

  // A destroyed target gets no box.
  TYN::ClearQueuedLines();
  g_Game.entities.objects[1].alive = false;
  g_Game.DrawHudOverlays();
  EXPECT_TRUE(LinesIn(TYN::MakeColor(128, 128, 128)).empty());
}

TEST_F(HudOverlays, ATargetIndexPastItsListIsNoTarget)
{
  struct Case {
    const char* what;
    int32_t kind, index;
  };
  const Case cases[] = {{"a navigation point", 2, 3}, {"a ship", 1, 7}};
  g_Universe.navPoints.resize(1);
  g_Game.viewMode = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.entities.objects[0].target.kind = c.kind;
    g_Game.entities.objects[0].target.index = c.index;
    TYN::ClearQueuedLines();
    g_Game.DrawHudOverlays();
    EXPECT_TRUE(LinesIn(TYN::MakeColor(128, 128, 128)).empty());
    EXPECT_TRUE(LinesIn(TYN::MakeColor(160, 160, 160)).empty());
    EXPECT_FALSE(LinesIn(TYN::MakeColor(32, 16, 16)).empty());
  }
}

TEST_F(HudOverlays, OnlyTheFocusedLivePlayerGetsTheOverlays)
{
  g_Game.focusIndex = 1;
  g_Game.DrawHudOverlays();
  unsigned int lines = 0;
  TYN::GetQueuedLines(&lines);
  EXPECT_EQ(lines, 0u);
  g_Game.focusIndex = 0;
  g_Game.entities.objects[0].alive = false;
  g_Game.DrawHudOverlays();
  TYN::GetQueuedLines(&lines);
  EXPECT_EQ(lines, 0u);
}

TEST_F(HudOverlays, TheBottomAnchoredPanelsFollowTheBottomOfTheScreen)
{
  Hud::BuildGauges(g_Game.gauges);
  Hud::BuildTargetPanel(g_Game.targetPanel);
  BuildMessageStrip();
  g_Game.screenBottom = TYN::GetScreenBoundsBottom();
  g_Game.DrawHudOverlays();
  EXPECT_FALSE(g_Game.screenResized);

  // A lower virtual height in the same window shows more below.
  TYN::SetVirtualResolution(hud_test::kWidth, 600);
  const float bottom = TYN::GetScreenBoundsBottom();
  ASSERT_NE(bottom, 720);
  g_Game.DrawHudOverlays();
  EXPECT_TRUE(g_Game.screenResized);
  EXPECT_FLOAT_EQ(g_Game.screenBottom, bottom);
  EXPECT_FLOAT_EQ(g_HudPanels.panels[0].y, bottom - 120);
  EXPECT_FLOAT_EQ(g_HudPanels.panels[1].y, bottom - 120);
  EXPECT_FLOAT_EQ(g_HudPanels.panels[2].y, bottom - 198);
  EXPECT_FLOAT_EQ(hud_test::ReadSprite(g_Game.gauges.throttleBar).y, bottom - 115);
  EXPECT_FLOAT_EQ(hud_test::ReadSprite(g_Game.targetPanel.shieldBar).y, bottom - 76);
  for (const HudElement& element : g_HudPanels.panels[0].elements) EXPECT_TRUE(element.needsLayout);
  g_Game.DrawHudOverlays();
  EXPECT_FALSE(g_Game.screenResized);
}

}  // namespace
