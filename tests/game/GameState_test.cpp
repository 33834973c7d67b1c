// The game object's state changes and its view mode: the camera's back
// offset and the HUD by view, state and the focus object.
#include <gtest/gtest.h>

#include <string>

#include "game/app/Game.h"
#include "scene3d/Object3D.h"

namespace {

// The game object, fresh, with a player's ship at index 0 that the camera
// follows, shown by a 3D object without meshes.
class GameState : public ::testing::Test {
 protected:
  void SetUp() override
  {
    game = Game();
    SpaceObject ship;
    ship.objectId = 4;
    game.entities.objects.push_back(ship);
    game.focusIndex = 0;
    game.chaseDistance = 20;
    TYN::g_Objects3D.AddItem(&shipObject, 4);
  }
  void TearDown() override
  {
    TYN::g_Objects3D.RemoveItem(4);
    game = Game();
  }

  bool HudShown() const { return game.gauges.shown && game.targetPanel.shown; }
  bool HudHidden() const { return !game.gauges.shown && !game.targetPanel.shown; }

  Game& game = g_Game;
  TYN::cObject3D shipObject;
};

TEST_F(GameState, StartsInTheWarmUp)
{
  Game fresh;
  EXPECT_EQ(fresh.GetState(), kStateWarmup);
  EXPECT_EQ(fresh.viewMode, 1);
  EXPECT_EQ(fresh.focusIndex, -1);
  EXPECT_EQ(fresh.cameraId, 1u);
  EXPECT_FLOAT_EQ(fresh.GetHoloLightRange(), 100);
  EXPECT_EQ(fresh.settings.name, "config");
  EXPECT_TRUE(fresh.settings.entries.empty());
  EXPECT_EQ(fresh.planets.navIndex, -1);
  EXPECT_FALSE(fresh.planets.job.started);
}

TEST_F(GameState, ViewModeSetsTheBackOffsetAndTheHud)
{
  struct Case {
    const char* what;
    int state;
    int viewMode;
    bool hudToggle;
    int focusIndex;
    bool focusAlive;
    float backOffset;
    bool hud;
  };
  const Case cases[] = {
      {"cockpit while playing", 2, 1, false, 0, true, 0, true},
      {"chase while playing, HUD toggled off", 2, 0, false, 0, true, -20, false},
      {"chase while playing, HUD toggled on", 2, 0, true, 0, true, -20, true},
      {"cockpit while paused", 3, 1, false, 0, true, 0, false},
      {"cockpit while paused, HUD toggled on", 3, 1, true, 0, true, 0, true},
      {"cockpit in the warm-up", 7, 1, false, 0, true, 0, false},
      {"idle state", 4, 1, true, 0, true, 0, true},
      {"no focus object", 2, 1, true, -1, true, 0, false},
      {"a focus index past the list", 2, 1, true, 1, true, 0, false},
      {"a dead focus object", 2, 0, true, 0, false, -20, false},
      {"an unknown view keeps the offset", 2, 5, true, 0, true, 3.5f, true},
      {"an unknown view in the cockpit rule", 2, 5, false, 0, true, 3.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.state = c.state;
    game.viewMode = c.viewMode;
    game.hudToggle = c.hudToggle;
    game.focusIndex = c.focusIndex;
    game.entities.objects[0].alive = c.focusAlive;
    game.cameraBackOffset = 3.5f;
    game.gauges.shown = !c.hud;
    game.targetPanel.shown = !c.hud;
    game.ApplyViewMode();
    EXPECT_FLOAT_EQ(game.cameraBackOffset, c.backOffset);
    EXPECT_EQ(game.gauges.shown, c.hud);
    EXPECT_EQ(game.targetPanel.shown, c.hud);
  }
}

TEST_F(GameState, SetStateAppliesTheViewOnlyOnAChange)
{
  game.viewMode = 0;
  game.hudToggle = false;
  game.state = kStatePlaying;
  game.gauges.shown = true;
  game.targetPanel.shown = true;

  // The same state changes nothing, not even a HUD that the view would hide.
  game.SetState(kStatePlaying);
  EXPECT_TRUE(HudShown());
  EXPECT_FLOAT_EQ(game.cameraBackOffset, 0);

  game.SetState(kStatePaused);
  EXPECT_EQ(game.GetState(), kStatePaused);
  EXPECT_TRUE(HudHidden());
  EXPECT_FLOAT_EQ(game.cameraBackOffset, -20);

  // Switching to the cockpit view while playing shows the HUD again.
  game.viewMode = 1;
  game.SetState(kStatePlaying);
  EXPECT_TRUE(HudShown());
  EXPECT_FLOAT_EQ(game.cameraBackOffset, 0);

  game.SetState(kStateWarmup);
  EXPECT_EQ(game.GetState(), kStateWarmup);
  EXPECT_TRUE(HudHidden());
}

}  // namespace
