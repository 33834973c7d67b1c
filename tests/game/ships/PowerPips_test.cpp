// The power pips: the newest two choices hold the pips, the shares they
// give, engines counting nothing while drifting, and the mounts' reload.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/controls/PowerPips.h"

namespace {

TEST(PowerPips, TheNewestTwoChoicesHoldThePips)
{
  struct Case {
    std::vector<int32_t> choices;
    float systems, engines, weapons;
    // The choices still held, oldest first, so a third valid choice drops the front one.
    std::vector<uint8_t> recent;
  };
  // Choices 1, 2 and 3 stand for systems, engines and weapons. In {1, 1, 2, 3} the 2 pushes out
  // the first 1 and the 3 the second, leaving {2, 3}. A 0 empties the list, while 4 and -1 change
  // nothing.
  const Case cases[] = {
      {{}, 0, 0, 0, {}},
      {{1}, 1, 0, 0, {1}},
      {{1, 1, 2}, 1, 1, 0, {1, 2}},
      {{1, 1, 2, 3}, 0, 1, 1, {2, 3}},
      {{3, 3}, 0, 0, 2, {3, 3}},
      {{2, 2, 2, 2}, 0, 2, 0, {2, 2}},
      {{1, 2, 0}, 0, 0, 0, {}},
      {{1, 2, 0, 3}, 0, 0, 1, {3}},
      {{4, 1, -1, 3}, 1, 0, 1, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.choices));
    PowerPips pips;
    for (int32_t choice : c.choices) pips.Assign(choice);
    EXPECT_EQ(pips.systems, c.systems);
    EXPECT_EQ(pips.engines, c.engines);
    EXPECT_EQ(pips.weapons, c.weapons);
    EXPECT_EQ(pips.recent, c.recent);
  }
}

TEST(PowerPips, DeriveSetsTheShares)
{
  struct Case {
    const char* what;
    float engines, weapons, systems;
    bool drift;
    float weaponShare, shieldRegen;
    int32_t reloadFrames;
    float speedBoost, damageFactor, engineShare;
  };
  // In these rows a weapon pip adds 0.025 to weaponShare and a pip elsewhere takes 0.025 away, so
  // one weapon and one systems pip give 0.1 again. Drifting leaves engine pips out of both sums,
  // hence 0.1 - 0.025 = 0.075 in the last row.
  const Case cases[] = {
      {"no pips", 0, 0, 0, false, 0.1f, 10, 10, 0, 0, 0.15f},
      {"two on engines", 2, 0, 0, false, 0.05f, 5, 10, 0.25f, -0.5f, 0.225f},
      {"two on engines, drifting", 2, 0, 0, true, 0.1f, 10, 10, 0, 0, 0.15f},
      {"one on weapons", 0, 1, 0, false, 0.125f, 7.5f, 7, -0.125f, -0.25f, 0.1125f},
      {"weapons and systems", 0, 1, 1, false, 0.1f, 10, 7, -0.25f, 0, 0.075f},
      {"two on weapons", 0, 2, 0, false, 0.15f, 5, 5, -0.25f, -0.5f, 0.075f},
      {"two on systems", 0, 0, 2, false, 0.05f, 15, 10, -0.25f, 1, 0.075f},
      {"engines and systems, drifting", 1, 0, 1, true, 0.075f, 12.5f, 10, -0.125f, 0.5f, 0.1125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PowerPips pips;
    // Set directly, without Assign, so the shares are checked from the counts alone.
    pips.engines = c.engines;
    pips.weapons = c.weapons;
    pips.systems = c.systems;
    pips.Derive(c.drift, false);
    EXPECT_FLOAT_EQ(pips.weaponShare, c.weaponShare);
    EXPECT_FLOAT_EQ(pips.shieldRegen, c.shieldRegen);
    EXPECT_EQ(pips.reloadFrames, c.reloadFrames);
    EXPECT_FLOAT_EQ(pips.speedBoost, c.speedBoost);
    EXPECT_FLOAT_EQ(pips.damageFactor, c.damageFactor);
    EXPECT_FLOAT_EQ(pips.engineShare, c.engineShare);
  }
}

TEST(PowerPips, MountsReloadFromTheWeaponPips)
{
  g_InputLayer = InputLayer();
  g_InputLayer.pips.Assign(3);
  g_InputLayer.pips.Assign(3);
  // SetMountReload is given no pips, so the global ones must be derived before it is called.
  g_InputLayer.pips.Derive(false, false);
  SpaceObject ship;
  ship.mounts.resize(3);
  ship.SetMountReload(true);
  for (const WeaponMount& mount : ship.mounts) EXPECT_EQ(mount.reload, 5);
  // The pips are unchanged here, yet the reload becomes 20 frames instead of 5.
  ship.SetMountReload(false);
  for (const WeaponMount& mount : ship.mounts) EXPECT_EQ(mount.reload, 20);
  // The input layer is global, so the pips must not carry over into later tests.
  g_InputLayer = InputLayer();
}

}  // namespace
