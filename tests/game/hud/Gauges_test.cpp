// The gauges at the bottom left: the panel and bars as built, the texts and
// bars as a table of the player's values, the speed's units, and the pip
// squares in a drawn frame.
#include <gtest/gtest.h>

#include <string>

#include "HudTest.h"
#include "game/hud/Gauges.h"
#include "game/hud/Hud.h"

namespace {

using hud_test::Pixel;
using hud_test::ReadSprite;
using hud_test::RGB;

// Sets the player's ship at entity 0 and the input layer's values, calls Update on the gauges, and
// reads back what came out: element texts, bar sprites and window pixels. SetUp adds the player
// first and then builds the gauges, so a test starts from a panel that is built but not yet
// updated. Panel looks the panel up by the index the gauges keep, and Text reads one of its
// elements, with labels at even places and their values at the odd ones after them. ExpectBar
// compares a bar's sprite with the expected width and colour.
class Gauges : public hud_test::HudTest {
 protected:
  void SetUp() override
  {
    HudTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it is tested
    // here before anything is built on top.
    if (IsSkipped() || HasFatalFailure()) return;
    AddPlayer();
    Hud::BuildGauges(g_Game.gauges);
  }
  // An index of -1 becomes a huge size_t, so at() throws rather than reading outside the list.
  HudPanel& Panel() { return g_HudPanels.panels.at(size_t(g_Game.gauges.panel)); }
  const std::string& Text(size_t element) { return Panel().elements.at(element).text; }
};

struct Colour {
  uint32_t red, green, blue, alpha;
};

// The width may be off by 0.001, as it follows a float; the colour channels must match exactly.
// The height is 14 whatever the bar's value.
void ExpectBar(int32_t bar, float width, Colour colour)
{
  const hud_test::SpriteState s = ReadSprite(bar);
  EXPECT_NEAR(s.width, width, 1e-3);
  EXPECT_FLOAT_EQ(s.height, 14);
  EXPECT_EQ(s.red, colour.red);
  EXPECT_EQ(s.green, colour.green);
  EXPECT_EQ(s.blue, colour.blue);
  EXPECT_EQ(s.alpha, colour.alpha);
}

TEST_F(Gauges, TheBuiltPanelSitsAtTheBottomLeft)
{
  const GaugePanel& gauges = g_Game.gauges;
  HudPanel& panel = Panel();
  EXPECT_EQ(gauges.panel, 0);
  EXPECT_FLOAT_EQ(panel.x, 20);
  EXPECT_FLOAT_EQ(panel.y, 600);
  EXPECT_FLOAT_EQ(panel.width, 300);
  EXPECT_FLOAT_EQ(panel.height, 100);
  EXPECT_TRUE(panel.hoverTracking);
  // Labels and values as built, before any Update. Power reads 0.0 and Speed has no unit yet; the
  // first Update at rest makes them 100.0 and 0.0 m/s.
  const char* texts[] = {"Throttle", "100.0", "Shield", "100.0", "Power", "0.0", "Speed", "0.0"};
  ASSERT_EQ(panel.elements.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(panel.elements[i].text, texts[i]);
    EXPECT_FLOAT_EQ(panel.elements[i].textSize, 24);
    EXPECT_FLOAT_EQ(panel.elements[i].height, 32);
  }
  EXPECT_EQ(panel.elements[1].alignment, 2);
  EXPECT_FLOAT_EQ(panel.elements[7].width, 245);
  // The bars stand 19 apart, the first 5 below the panel's top at 600.
  const float barY[] = {605, 624, 643};
  const int32_t bars[] = {gauges.throttleBar, gauges.shieldBar, gauges.powerBar};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(ReadSprite(bars[i]).x, 208);
    EXPECT_FLOAT_EQ(ReadSprite(bars[i]).y, barY[i]);
  }
  // The built throttle bar is a darker grey (64) than the one Update gives it (128).
  ExpectBar(gauges.throttleBar, 100, {64, 64, 64, 128});
  ExpectBar(gauges.powerBar, 100, {255, 255, 0, 128});
}

TEST_F(Gauges, TextsAndBarsFollowThePlayersValues)
{
  // The player's values come first, then the texts, widths and colours expected from them after
  // one Update.
  struct Case {
    const char* what;
    float throttle, shield, heat;
    bool drift;
    int32_t focus;
    int32_t driveState;
    float factor, speed;
    const char *throttleText, *shieldText, *powerText, *speedText;
    // The width is the throttle without its sign: -50 gives 50, and the blue tells reverse from
    // forward.
    float throttleBar;
    Colour throttleColour;
    float shieldBar;
    // The colour changes with the shield: from 100 to 50 red goes from 0 to 128, green from 255 to
    // 127 and alpha from 128 to 192. A shield of -10 shows as 0.0 with no width, while 150 is not
    // cut to 100.
    Colour shieldColour;
    // Power is 100 less the laser heat and not below 0: heat 37.5 leaves 62.5, heat 120 leaves 0.
    float powerBar;
  };
  const Colour grey = {128, 128, 128, 128}, blue = {64, 64, 255, 128}, fullShield = {0, 255, 64, 128};
  const Case cases[] = {
      {"at rest", 100, 100, 0, false, 0, 0, 1, 0, "100.0", "100.0", "100.0", "0.0 m/s", 100, grey, 100,
       fullShield, 100},
      {"full reverse", -50, 100, 0, false, 0, 0, 1, 0, "-50.0", "100.0", "100.0", "0.0 m/s", 50, blue, 100,
       fullShield, 100},
      {"half shield, some heat",
       37.5f,
       50,
       37.5f,
       false,
       0,
       0,
       1,
       0,
       "37.5",
       "50.0",
       "62.5",
       "0.0 m/s",
       37.5f,
       grey,
       50,
       {128, 127, 64, 192},
       62.5f},
      {"shield above 100",
       0,
       150,
       0,
       false,
       0,
       0,
       1,
       0,
       "0.0",
       "150.0",
       "100.0",
       "0.0 m/s",
       0,
       grey,
       150,
       {255, 255, 64, 64},
       100},
      {"negative shield",
       0,
       -10,
       0,
       false,
       0,
       0,
       1,
       0,
       "0.0",
       "0.0",
       "100.0",
       "0.0 m/s",
       0,
       grey,
       0,
       {255, 255, 64, 255},
       100},
      {"overheated lasers", 0, 100, 120, false, 0, 0, 1, 0, "0.0", "100.0", "0.0", "0.0 m/s", 0, grey, 100,
       fullShield, 0},
      {"drifting", 60, 100, 0, true, 0, 0, 1, 0, "Drift", "100.0", "100.0", "0.0 m/s", 60, grey, 100,
       fullShield, 100},
      {"drift while the camera follows another ship", 60, 100, 0, true, 1, 0, 1, 0, "60.0", "100.0", "100.0",
       "0.0 m/s", 60, grey, 100, fullShield, 100},
      {"drive at factor 10", 100, 100, 0, false, 0, 1, 10, 1, "100.0", "100.0", "100.0", "6000.0 m/s", 100,
       grey, 100, fullShield, 100},
      {"drive at factor 10.5", 100, 100, 0, false, 0, 1, 10.5f, 1, "100.0", "100.0", "100.0", "6.3 km/s", 100,
       grey, 100, fullShield, 100},
      {"drive at light speed", 100, 100, 0, false, 0, 1, 500000, 1, "100.0", "100.0", "100.0", "1.0 c", 100,
       grey, 100, fullShield, 100},
  };
  const GaugePanel& gauges = g_Game.gauges;
  // The cases share one panel, so each sets every input again and each Update has to replace what
  // the case before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceObject& ship = g_Game.entities.objects[0];
    ship.throttle = c.throttle;
    ship.shield = c.shield;
    ship.driveState = c.driveState;
    ship.driveMultiplier = c.factor;
    ship.speed = c.speed;
    g_InputLayer.laserHeat = c.heat;
    g_InputLayer.drift = c.drift;
    // The word Drift stands in for the throttle's number only while the focus is on entity 0; the
    // bar keeps its 60 either way.
    g_Game.focusIndex = c.focus;
    // The speed shown is the ship's speed times the drive factor times 600: 1 x 10 gives 6000 m/s,
    // and 1 x 10.5 gives 6300 m/s, written as 6.3 km/s.
    g_Game.gauges.Update();
    EXPECT_EQ(Text(1), c.throttleText);
    EXPECT_EQ(Text(3), c.shieldText);
    EXPECT_EQ(Text(5), c.powerText);
    EXPECT_EQ(Text(7), c.speedText);
    ExpectBar(gauges.throttleBar, c.throttleBar, c.throttleColour);
    ExpectBar(gauges.shieldBar, c.shieldBar, c.shieldColour);
    ExpectBar(gauges.powerBar, c.powerBar, {255, 255, 0, 128});
  }
}

TEST_F(Gauges, SpeedUnitsByTheDriveFactor)
{
  struct Case {
    float v, factor;
    bool engaged;
    const char* text;
  };
  // With the drive off the speed is multiplied by the factor, so 2 x 5 x 600 is 6000 m/s. With it
  // engaged the speed already holds the factor, so 10 x 600 is 6000 m/s too. 500000 x 600 is
  // 300,000,000 m/s, shown as 1.0 c.
  const Case cases[] = {
      {2, 1, false, "1200.0 m/s"},     {2, 5, false, "6000.0 m/s"},       {10, 10, true, "6000.0 m/s"},
      {5, 5, true, "3000.0 m/s"},      {10.5f, 10.5f, true, "6.3 km/s"},  {1000, 20, true, "600.0 km/s"},
      {500000, 500000, true, "1.0 c"}, {1000000, 1000000, true, "2.0 c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SpeedText(c.v, c.factor, c.engaged), c.text);
  }
}

TEST_F(Gauges, NothingChangesWhileHidden)
{
  g_Game.gauges.shown = false;
  g_Game.entities.objects[0].throttle = 20;
  g_Game.gauges.Update();
  // Still the text from the build, not the 20 just set.
  EXPECT_EQ(Text(1), "100.0");
  unsigned int lines = 0;
  TYN::GetQueuedLines(&lines);
  // Hidden gauges must leave no lines queued for the next frame either.
  EXPECT_EQ(lines, 0u);
}

// The squares beside each bar at x 193 to 198: two engine pips light both
// beside the throttle bar, one systems pip the lower one beside the shield
// bar, no weapons pip none beside the power bar.
TEST_F(Gauges, PipSquaresLightByThePips)
{
  g_InputLayer.pips.engines = 2;
  g_InputLayer.pips.systems = 1;
  g_InputLayer.pips.weapons = 0;
  TYN::ClearScreen();
  // Update draws the squares into the frame, so it has to run between the clearing and the
  // rendering, and the pixels are read after both.
  g_Game.gauges.Update();
  TYN::Render();
  const RGB green = {32, 200, 32}, grey = {200, 200, 200};
  struct Case {
    int y;
    RGB colour;
  };
  // Two squares for each bar, 8 apart, upper one first. With one systems pip the lower square at
  // 634 is lit and the upper at 626 stays grey.
  const Case cases[] = {{607, green}, {615, green}, {626, grey}, {634, green}, {645, grey}, {653, grey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(Pixel(195, c.y), c.colour);
  }
}

}  // namespace
