// Showing and hiding the HUD: the gauge, target and message panels with
// their bars and the gun sight, by the switch, the view mode and the
// player's death.
#include <gtest/gtest.h>

#include "HudTest.h"
#include "game/hud/Hud.h"

namespace {

using hud_test::ReadSprite;

class HudVisibility : public hud_test::HudTest {
 protected:
  // The HUD as the start-up builds it, with a sight sprite and the player's
  // ship, laid out once.
  void SetUp() override
  {
    HudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    AddPlayer();
    Hud::BuildGauges(g_Game.gauges);
    Hud::BuildTargetPanel(g_Game.targetPanel);
    BuildMessageStrip();
    g_HudPanels.panels.back().elements[0].text = "Orvane active";
    g_Game.sightSprite = uint32_t(g_Assets.NextId(kIdSprite));
    TYN::CreateSprite(g_Game.sightSprite, 0);
    g_HudPanels.Update();
  }

  // Whether every part of the HUD is shown (1), hidden (0), or mixed (-1).
  int Shown()
  {
    const Game& game = g_Game;
    std::vector<bool> parts = {game.gauges.shown, game.targetPanel.shown};
    for (int32_t bar :
         {game.gauges.throttleBar, game.gauges.shieldBar, game.gauges.powerBar, game.targetPanel.shieldBar}) {
      parts.push_back(ReadSprite(bar).visible);
    }
    for (const HudPanel& panel : g_HudPanels.panels) {
      parts.push_back(panel.visible);
      parts.push_back(ReadSprite(panel.backingId).visible);
      for (const HudElement& element : panel.elements) {
        if (!element.text.empty()) parts.push_back(!element.glyphs.empty());
      }
    }
    int shown = 0, hidden = 0;
    for (bool part : parts) (part ? shown : hidden)++;
    return hidden == 0 ? 1 : shown == 0 ? 0 : -1;
  }
  bool SightShown() { return ReadSprite(int32_t(g_Game.sightSprite)).visible; }
};

TEST_F(HudVisibility, TheSwitchShowsAllOrNothing)
{
  struct Case {
    const char* what;
    bool show;
    int32_t viewMode;
    bool alive;
    int shown;
    bool sight;
  };
  const Case cases[] = {
      {"shown in the cockpit", true, 1, true, 1, true},
      {"shown in the chase view", true, 0, true, 1, false},
      {"hidden", false, 1, true, 0, false},
      {"shown while the player's ship is destroyed", true, 1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.viewMode = c.viewMode;
    g_Game.entities.objects[0].alive = c.alive;
    g_Game.SetHudVisible(c.show);
    g_HudPanels.Update();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(SightShown(), c.sight);
  }
}

TEST_F(HudVisibility, TheViewModeAndTheToggleDecideWhilePlaying)
{
  struct Case {
    const char* what;
    int32_t viewMode;
    bool hudToggle;
    bool alive;
    int shown;
  };
  const Case cases[] = {
      {"cockpit, toggled off", 1, false, true, 1},
      {"chase, toggled off", 0, false, true, 0},
      {"chase, toggled on", 0, true, true, 1},
      {"chase, toggled on, ship destroyed", 0, true, false, 0},
  };
  g_Game.state = kStatePlaying;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.viewMode = c.viewMode;
    g_Game.hudToggle = c.hudToggle;
    g_Game.entities.objects[0].alive = c.alive;
    g_Game.ApplyViewMode();
    g_HudPanels.Update();
    EXPECT_EQ(Shown(), c.shown);
  }
}

}  // namespace
