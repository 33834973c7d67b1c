// The target panel at the bottom right: the panel and bar as built, the
// readouts of every kind of target as a table, distances and their units,
// the scan filter's names, and targets whose index is no longer valid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HudTest.h"
#include "game/hud/Hud.h"
#include "game/hud/TargetPanel.h"

namespace {

using hud_test::ReadSprite;

// Drives the panel through the game's own state: a test sets the player's target, calls
// targetPanel.Update(), then reads the element texts and the bar's sprite back. Nothing here
// updates the HUD panels, so the tests see the stored texts and not laid-out glyphs.
class TargetPanelTest : public hud_test::HudTest {
 protected:
  // The player at index 0 and a cruiser at index 1, both at the origin; a
  // navigation point 2.5 Gm away along x, and Phobos, spawned as entity 1.
  void SetUp() override
  {
    HudTest::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function, so it has to be
    // checked before anything uses the engine.
    if (IsSkipped() || HasFatalFailure()) return;
    // Must come before the cruiser is added, since the player's and the cruiser's indices follow
    // from the order of the pushes.
    AddPlayer();
    SpaceObject cruiser;
    cruiser.name = "Cruiser";
    cruiser.shield = 60;
    cruiser.objectId = MakeObject(0, 0, 0);
    g_Game.entities.objects.push_back(cruiser);
    NavPoint mars;
    mars.name = "Mars";
    mars.position.x.high = 250000;
    g_Universe.navPoints.push_back(mars);
    NavPoint phobos;
    phobos.name = "Phobos";
    phobos.spawnedIndex = 1;
    g_Universe.navPoints.push_back(phobos);
    Hud::BuildTargetPanel(g_Game.targetPanel);
    // Update() leaves a hidden panel alone, so without this the readouts would stay as built.
    g_Game.targetPanel.shown = true;
  }
  HudPanel& Panel() { return g_HudPanels.panels.at(size_t(g_Game.targetPanel.panel)); }
  const std::string& Text(size_t element) { return Panel().elements.at(element).text; }
  void Target(int32_t kind, int32_t index)
  {
    NavTarget& target = g_Game.entities.objects[0].target;
    target.kind = kind;
    target.index = index;
  }
};

TEST_F(TargetPanelTest, TheBuiltPanelSitsAtTheBottomRight)
{
  HudPanel& panel = Panel();
  EXPECT_FLOAT_EQ(panel.x, 704);
  EXPECT_FLOAT_EQ(panel.y, 600);
  EXPECT_TRUE(panel.hoverTracking);
  // Elements 1, 3 and 6 are the readouts for name, distance and scan filter, blank until the first
  // update.
  const char* texts[] = {"Target", "", "Dist", "", "Shield", "Scan Filter", ""};
  const float sizes[] = {24, 24, 24, 24, 24, 16, 16};
  ASSERT_EQ(panel.elements.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(panel.elements[i].text, texts[i]);
    EXPECT_FLOAT_EQ(panel.elements[i].textSize, sizes[i]);
  }
  const hud_test::SpriteState bar = ReadSprite(g_Game.targetPanel.shieldBar);
  EXPECT_FLOAT_EQ(bar.x, 804);
  EXPECT_FLOAT_EQ(bar.y, 644);
  EXPECT_FLOAT_EQ(bar.width, 100);
}

TEST_F(TargetPanelTest, ReadoutsFollowTheTarget)
{
  struct Case {
    const char* what;
    int32_t kind, index;
    float shield;
    const char *name, *distance;
    float bar;
    uint32_t red, green, alpha;
  };
  // The bar's width is the shield's magnitude, at most 100: 150 gives 100 and -30 gives 30, though
  // the colour for -30 is that of an empty shield. Kind 1 indexes the objects and kind 2 the
  // navigation points; Phobos leads through spawnedIndex to object 1, so the cruiser's name shows.
  // The invalid indices follow a case with a valid target, so they also prove that old readouts
  // are cleared.
  const Case cases[] = {
      {"no target", 0, -1, 60, "", "", 0, 255, 255, 255},
      {"a ship", 1, 1, 60, "Cruiser", "0 m", 60, 104, 151, 180},
      {"a ship above full shield", 1, 1, 150, "Cruiser", "0 m", 100, 0, 255, 128},
      {"a ship with a negative shield", 1, 1, -30, "Cruiser", "0 m", 30, 255, 255, 255},
      {"a point without an object", 2, 0, 60, "Mars", "2.5 Gm", 0, 255, 255, 255},
      {"a point with its object", 2, 1, 60, "Cruiser", "0 m", 60, 104, 151, 180},
      {"a point removed from the list", 2, 2, 60, "", "", 0, 255, 255, 255},
      {"a ship past the list", 1, 5, 60, "", "", 0, 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target(c.kind, c.index);
    g_Game.entities.objects[1].shield = c.shield;
    g_Game.targetPanel.Update();
    EXPECT_EQ(Text(1), c.name);
    EXPECT_EQ(Text(3), c.distance);
    const hud_test::SpriteState bar = ReadSprite(g_Game.targetPanel.shieldBar);
    EXPECT_NEAR(bar.width, c.bar, 1e-3);
    EXPECT_EQ(bar.red, c.red);
    EXPECT_EQ(bar.green, c.green);
    EXPECT_EQ(bar.blue, 64u);
    EXPECT_EQ(bar.alpha, c.alpha);
  }
}

TEST_F(TargetPanelTest, ANearPointShowsKilometres)
{
  // 0.05 Gm through the game's approximate square root.
  g_Universe.navPoints[0].position.x.high = 5000;
  // A high part of 100000 is 1 Gm, so 5000 is 0.05 Gm, or 50000 km.
  Target(2, 0);
  g_Game.targetPanel.Update();
  const std::string& text = Text(3);
  // A shorter text would make size() - 3 wrap around and substr throw.
  ASSERT_GT(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), " km");
  EXPECT_NEAR(std::atof(text.c_str()), 50000, 100);
}

TEST_F(TargetPanelTest, DistanceUnits)
{
  struct Case {
    float distance;
    const char* text;
  };
  // One unit is ten metres: 5.5 gives 55 m, and from 100 units on the text changes to kilometres.
  const Case objects[] = {{0, "0 m"}, {5.5f, "55 m"}, {99.9f, "999 m"}, {100, "1.0 km"}, {250, "2.5 km"}};
  for (const Case& c : objects) EXPECT_EQ(ObjectDistanceText(c.distance), c.text);
  // These distances are in Gm, shown in kilometres below 0.1: 0.0001 x 1,000,000 = 100 km.
  const Case points[] = {{0.0001f, "100.0 km"}, {0.05f, "50000.0 km"}, {0.1f, "0.1 Gm"}, {2.5f, "2.5 Gm"}};
  for (const Case& c : points) EXPECT_EQ(NavPointDistanceText(c.distance), c.text);
}

TEST_F(TargetPanelTest, TheScanFilterByName)
{
  struct Case {
    int32_t filter;
    const char* name;
  };
  // 99 stands for any unlisted filter, which falls back to "All".
  const Case cases[] = {{3, "All"},     {4, "Neutral"},    {5, "Friendly"},
                        {6, "Hostile"}, {7, "Long Range"}, {99, "All"}};
  for (const Case& c : cases) {
    g_InputLayer.scanFilter = c.filter;
    g_Game.targetPanel.Update();
    EXPECT_EQ(Text(6), c.name);
  }
}

TEST_F(TargetPanelTest, NothingChangesWhileHidden)
{
  g_Game.targetPanel.shown = false;
  Target(1, 1);
  g_Game.targetPanel.Update();
  // A shown panel would read "Cruiser" here with a bar 60 wide; the blank text and the width of
  // 100 are those from building.
  EXPECT_EQ(Text(1), "");
  EXPECT_FLOAT_EQ(ReadSprite(g_Game.targetPanel.shieldBar).width, 100);
}

}  // namespace
