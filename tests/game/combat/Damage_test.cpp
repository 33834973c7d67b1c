// Damage: the shield's loss by armour and the player's pips, and the
// explosion when it is used up: the burst of flashes at rest and in motion,
// the removal, nothing more for a dead object, and the HUD when the
// camera's object dies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/combat/CombatTest.h"
#include "game/controls/InputLayer.h"
#include "scene2d/Sprite.h"
#include "scene2d/face/Sprites.h"

namespace {

using tyn_test::CombatTest;

// Three ships stand far enough apart for each to be hit alone. Fresh runs this SetUp again, so a
// table's case must set shields, speeds and focus after calling it, not before.
class Damage : public CombatTest {
 protected:
  void SetUp() override
  {
    CombatTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before ships are spawned into a space that was not made.
    if (IsSkipped() || HasFatalFailure()) return;
    // Spawned first because the first ship is the player's.
    player = Spawn(kKindFighter, Vector3(0, 0, -500), 1);
    fighter = Spawn(kKindFighter, Vector3(10, 20, 30), 2);
    cruiser = Spawn(kKindCruiser, Vector3(0, 0, 500), 2);
  }

  int32_t player = 0, fighter = 0, cruiser = 0;
};

// The loss is the amount over a divisor: the cruiser's armour makes it 10 / 10 = 1. For the player
// two pips on systems halve it to 5, two on weapons double it to 20, and one each on systems and
// engines leave it at 10. Only hits on the player shake the view.
TEST_F(Damage, ArmourAndThePlayersPipsDivideTheLoss)
{
  enum Who { kPlayer, kFighter, kCruiser };
  struct Case {
    const char* what;
    Who who;
    std::vector<int32_t> pips;  // chosen in this order
    float shield, amount;
    float after;
    int32_t shake;
  } cases[] = {
      {"a fighter", kFighter, {}, 100, 10, 90, 0},
      {"a cruiser's armour of 10", kCruiser, {}, 100, 10, 99, 0},
      {"the player without pips", kPlayer, {}, 100, 10, 90, 4},
      {"the player with both pips on systems", kPlayer, {1, 1}, 100, 10, 95, 4},
      {"the player with both pips on weapons", kPlayer, {3, 3}, 100, 10, 80, 4},
      {"the player with a pip on systems and one on engines", kPlayer, {1, 2}, 100, 10, 90, 4},
      {"a shield left just above 0", kFighter, {}, 10, 9.5f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (int32_t system : c.pips) g_InputLayer.pips.Assign(system);
    // Derive has to follow the assignments and come before the hit, so that the chosen pips count
    // in it.
    g_InputLayer.pips.Derive(false, false);
    const int32_t i = c.who == kPlayer ? player : c.who == kFighter ? fighter : cruiser;
    Ship(i).shield = c.shield;
    Ship(i).TakeDamage(i, c.amount, 4);
    EXPECT_NEAR(Ship(i).shield, c.after, 1e-4f);
    EXPECT_TRUE(Ship(i).alive);
    EXPECT_EQ(Ship(i).shieldDelay, 300);
    EXPECT_EQ(g_Game.shakeFrames, c.shake);
    // A shield still above 0 means no explosion, even with only 0.5 left.
    EXPECT_TRUE(g_Game.flashes.items.empty());
  }
}

TEST_F(Damage, AShipAtRestBurstsEveryWayAndIsRemoved)
{
  // A shield used up exactly destroys the ship.
  Ship(fighter).shield = 10;
  Ship(fighter).TakeDamage(fighter, 10, 3);
  EXPECT_FALSE(Ship(fighter).alive);
  // The removal lists the ship's slot as free, and lists it once.
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>{fighter});
  const std::vector<Flash>& flashes = g_Game.flashes.items;
  ASSERT_EQ(flashes.size(), 100u);
  // Life and angles vary from flash to flash, so they are checked against ranges; the speed is the
  // same for the whole burst when the ship is at rest.
  for (const Flash& flash : flashes) {
    EXPECT_FLOAT_EQ(flash.speed, 0.25f);
    EXPECT_GE(flash.life, 100);
    EXPECT_LE(flash.life, 200);
    for (float angle : {flash.angles.x, flash.angles.y, flash.angles.z}) {
      EXPECT_GE(angle, 0);
      EXPECT_LE(angle, 360);
    }
    // The flashes stay where the ship was, although it has already been removed.
    EXPECT_EQ(ObjectPosition(flash.objectId).x, 10);
    EXPECT_EQ(ObjectPosition(flash.objectId).y, 20);
    EXPECT_EQ(ObjectPosition(flash.objectId).z, 30);
    // Its radius of 8 times 100.
    EXPECT_NEAR(Object(flash.objectId)->GetLocalScale().x, 800, 1e-3f);
  }
  ExpectNoReports();
}

TEST_F(Damage, AMovingShipBurstsAlongItsCourse)
{
  struct Case {
    const char* what;
    float speed;
    float burstSpeed;  // the speed the burst starts from
  } cases[] = {
      {"slow, pushed up to 0.25", 0.1f, 0.25f},
      {"slow in reverse", -0.1f, -0.25f},
      {"fast", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Taken after Fresh, which spawns the ships anew.
    SpaceObject& ship = Ship(fighter);
    ship.speed = c.speed;
    ship.heading = Vector3(200, 100, 30);
    ship.shield = 1;
    ship.TakeDamage(fighter, 5, 3);
    EXPECT_FLOAT_EQ(ship.speed, 0);  // the removal stops it
    const std::vector<Flash>& flashes = g_Game.flashes.items;
    ASSERT_EQ(flashes.size(), 100u);
    // Flash k flies at (k + 2) hundredths of the speed, sized (100 - 0.6 k)
    // times the radius, within 180 - 1.7 k degrees of the heading.
    for (size_t k = 0; k < flashes.size(); ++k) {
      SCOPED_TRACE(k);
      const Flash& flash = flashes[k];
      // The spread narrows from 180 degrees at the first flash to 180 - 1.7 x 99 = 11.7 at the
      // last, which is why the final check allows 13. The third angle is not spread at all.
      const float spread = 180 - 1.7f * float(k);
      EXPECT_NEAR(flash.speed, c.burstSpeed * 0.01f * float(k + 2), 1e-5f);
      EXPECT_NEAR(Object(flash.objectId)->GetLocalScale().x, 8 * (100 - 0.6f * float(k)), 1e-2f);
      EXPECT_LE(std::fabs(flash.angles.x - 200), spread + 1);
      EXPECT_LE(std::fabs(flash.angles.y - 100), spread + 1);
      EXPECT_FLOAT_EQ(flash.angles.z, 30);
    }
    // The last flashes keep close to the course.
    EXPECT_LE(std::fabs(flashes.back().angles.x - 200), 13);
  }
}

TEST_F(Damage, ADeadObjectTakesNoMoreDamage)
{
  Ship(fighter).Remove(fighter);
  // Set after the removal, so that a hit of 50 would use it up and explode if death did not stop
  // it. A second explosion would show as flashes and as a repeated free slot.
  Ship(fighter).shield = 1;
  Ship(fighter).TakeDamage(fighter, 50, 3);
  EXPECT_FLOAT_EQ(Ship(fighter).shield, 1);
  EXPECT_TRUE(g_Game.flashes.items.empty());
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>{fighter});
}

// In these cases the HUD is hidden when the object in focus dies, whoever it is, while the
// messages are cleared only when that object is the player's ship. The view mode is left as it was
// each time.
TEST_F(Damage, TheCamerasObjectTakesTheHudWithIt)
{
  struct Case {
    const char* what;
    bool focusOnPlayer, playerDies;
    int32_t viewMode;
    bool hudHidden, messagesCleared;
  } cases[] = {
      {"the player's ship in the cockpit view", true, true, 1, true, true},
      {"the player's ship in the chase view", true, true, 0, true, true},
      {"another object in focus", false, false, 1, true, false},
      {"an object out of focus", true, false, 1, false, false},
  };
  const uint32_t kSprites[] = {701, 702, 703, 704};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (uint32_t sprite : kSprites) TYN::CreateSprite(sprite, 0);
    HudState& hud = g_Game;
    hud.gauges.throttleBar = 701;
    hud.gauges.shieldBar = 702;
    hud.gauges.powerBar = 703;
    hud.targetPanel.shieldBar = 704;
    hud.gauges.shown = true;
    hud.targetPanel.shown = true;
    hud.messages.entries.push_back({2, 300});
    // Starts at 0 so that the -1 left by clearing can be told from an untouched state.
    hud.messages.state = 0;
    g_Game.viewMode = c.viewMode;
    // The indices are read after Fresh has set them again.
    g_Game.focusIndex = c.focusOnPlayer ? player : fighter;
    const int32_t dying = c.playerDies ? player : fighter;
    Ship(dying).shield = 1;
    Ship(dying).TakeDamage(dying, 10, 3);
    ASSERT_FALSE(Ship(dying).alive);

    EXPECT_EQ(g_Game.viewMode, c.viewMode);
    EXPECT_EQ(hud.gauges.shown, !c.hudHidden);
    EXPECT_EQ(hud.targetPanel.shown, !c.hudHidden);
    EXPECT_EQ(hud.messages.entries.empty(), c.messagesCleared);
    EXPECT_EQ(hud.messages.state, c.messagesCleared ? -1 : 0);
    // The player's gauges and target panel hide their sprites; an object
    // out of focus leaves them.
    if (c.playerDies || !c.hudHidden) {
      // The case of another object in focus is left out here: its panels count as not shown, but
      // nothing is asked of the sprites.
      for (uint32_t sprite : kSprites)
        EXPECT_EQ(TYN::g_Sprites.GetItem(sprite)->GetVisible(), !c.hudHidden) << sprite;
    }
    // The dead focus object waits at the origin.
    const bool focusDied = c.focusOnPlayer == c.playerDies;
    // Both x and z are needed: the player starts at x 0 and z -500, so x alone would pass without
    // any move. The fighter starts at (10, 20, 30) and must keep its place when it is out of
    // focus.
    EXPECT_EQ(ObjectPosition(Ship(dying).objectId).x == 0 && ObjectPosition(Ship(dying).objectId).z == 0,
              focusDied);
    // Deleted in each pass because the next one creates sprites with the same ids.
    for (uint32_t sprite : kSprites) TYN::DeleteSprite(sprite);
  }
}

}  // namespace
