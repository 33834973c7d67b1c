// The AI's weapons: cooldowns while a ship fires, no shot without a hostile
// target, the mounts' turns and cooldowns, the aiming cone and range, and a
// laser fired from a mount that flies to the target and hits it.
#include <gtest/gtest.h>

#include <vector>

#include "game/combat/CombatTest.h"
#include "game/combat/Weapons.h"

namespace {

using tyn_test::CombatTest;

class AIWeapons : public CombatTest {
 protected:
  void SetUp() override
  {
    CombatTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    player = Spawn(kKindFighter, Vector3(0, 0, -5000), 1);
  }
  static std::vector<int32_t> Cooldowns(int32_t i)
  {
    std::vector<int32_t> cooldowns;
    for (const WeaponMount& mount : Ship(i).mounts) cooldowns.push_back(mount.cooldown);
    return cooldowns;
  }
  static void SetCooldowns(int32_t i, const std::vector<int32_t>& cooldowns)
  {
    for (size_t m = 0; m < cooldowns.size(); ++m) Ship(i).mounts[m].cooldown = cooldowns[m];
  }
  // Asks the ship to fire, frame after frame, until it has or the frames
  // are up; answers the frames it took, 0 when it never fired.
  static int FireUntilShot(int32_t i, int frames)
  {
    for (int f = 1; f <= frames; ++f) {
      Weapons::FireAtTarget(i);
      if (!g_Game.shots.empty()) return f;
    }
    return 0;
  }

  int32_t player = 0;
};

TEST_F(AIWeapons, CooldownsTickOnlyWhileTheShipFires)
{
  struct Case {
    const char* what;
    bool firing;
    std::vector<int32_t> before, after;
    bool firingAfter;
  } cases[] = {
      {"firing, all cooling", true, {3, 1, 2}, {2, 0, 1}, true},
      {"firing, the last tick", true, {1, 0, 0}, {0, 0, 0}, true},
      {"firing, all cool", true, {0, 0, 0}, {0, 0, 0}, false},
      {"not firing", false, {3, 1, 2}, {3, 1, 2}, false},
  };
  const int32_t cruiser = Spawn(kKindCruiser, Vector3());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ship(cruiser).firing = c.firing;
    SetCooldowns(cruiser, c.before);
    Ship(cruiser).TickCooldowns();
    EXPECT_EQ(Cooldowns(cruiser), c.after);
    EXPECT_EQ(Ship(cruiser).firing, c.firingAfter);
  }
}

TEST_F(AIWeapons, WithoutAHostileTargetAShipOnlyCoolsDown)
{
  // A cruiser 300 behind a ship straight ahead of it.
  struct Case {
    const char* what;
    int32_t shooterFaction, targetFaction;
    bool targeted;
    bool shooterIsPlayer;
  } cases[] = {
      {"a friendly target", 1, 1, true, false},
      {"a neutral target", 1, 0, true, false},
      {"no target", 1, 2, false, false},
      {"the player's ship", 1, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    CombatTest::SetUp();
    // The first ship spawned is the player's.
    if (!c.shooterIsPlayer) player = Spawn(kKindFighter, Vector3(0, 0, -5000), 1);
    const int32_t shooter =
        Spawn(c.shooterIsPlayer ? kKindFighter : kKindShuttle, Vector3(), c.shooterFaction);
    const int32_t target = Spawn(kKindShuttle, Vector3(0, 0, 300), c.targetFaction);
    if (c.targeted) Target(shooter, target);
    Ship(shooter).firing = true;
    SetCooldowns(shooter, {5});
    EXPECT_EQ(FireUntilShot(shooter, 2000), 0);
    EXPECT_EQ(Cooldowns(shooter)[0], 0);
    EXPECT_FALSE(Ship(shooter).firing);
  }
}

TEST_F(AIWeapons, AMountOnCooldownSkipsItsTurn)
{
  const int32_t cruiser = Spawn(kKindCruiser, Vector3(), 2);
  const int32_t target = Spawn(kKindShuttle, Vector3(0, 0, 300), 1);
  Target(cruiser, target);
  SetCooldowns(cruiser, {2, 4, 1});
  const std::vector<std::vector<int32_t>> turns = {{1, 4, 1}, {1, 3, 1}, {1, 3, 0}, {0, 3, 0}};
  for (size_t f = 0; f < turns.size(); ++f) {
    SCOPED_TRACE(f);
    Weapons::FireAtTarget(cruiser);
    EXPECT_EQ(Cooldowns(cruiser), turns[f]);
    EXPECT_EQ(Ship(cruiser).nextMount, int32_t((f + 1) % 3));
  }
  EXPECT_TRUE(g_Game.shots.empty());
}

TEST_F(AIWeapons, AShipFiresOnlyAtATargetInItsConeAndRange)
{
  // A shuttle at the origin with its nose along +z; its nose mount aims in
  // a cone of 50 degrees, out to 1000.
  struct Case {
    const char* what;
    Vector3 target;
    int32_t mode;
    float distance;  // the steering's distance, read in mode 1
    bool fires;
  } cases[] = {
      {"straight ahead", Vector3(0, 0, 300), 0, 0, true},
      {"40 degrees aside", Vector3(252, 0, 300), 0, 0, true},
      {"60 degrees aside", Vector3(520, 0, 300), 0, 0, false},
      {"behind", Vector3(0, 0, -300), 0, 0, false},
      {"beyond the range", Vector3(0, 0, 1001), 0, 0, false},
      {"pursued, by the steering's distance", Vector3(0, 0, 300), 1, 999, true},
      {"pursued, too far by the steering's distance", Vector3(0, 0, 300), 1, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int32_t shooter = Spawn(kKindShuttle, Vector3(), 2);
    const int32_t target = Spawn(kKindShuttle, c.target, 1);
    Target(shooter, target);
    Ship(shooter).target.mode = c.mode;
    Ship(shooter).target.distance = c.distance;
    // One in 51 frames on average: 3000 frames miss it about once in 10^25.
    EXPECT_EQ(FireUntilShot(shooter, 3000) > 0, c.fires);
  }
}

TEST_F(AIWeapons, ALaserFromTheMountFliesToTheTargetAndHitsIt)
{
  // A cruiser's right mount, turned 60 degrees, at a target to its right
  // and a little behind, out of the other mounts' cones; then a target
  // named through its navigation point.
  const int32_t cruiser = Spawn(kKindCruiser, Vector3(), 2);
  const int32_t target = Spawn(kKindShuttle, Vector3(300, 0, -50), 1);
  Target(cruiser, target);
  const WeaponMount mount = Ship(cruiser).mounts[2];
  ASSERT_FLOAT_EQ(mount.yaw, 60);
  ASSERT_GT(FireUntilShot(cruiser, 3000), 0);
  ASSERT_EQ(g_Game.shots.size(), 1u);
  const Shot& laser = g_Game.shots[0];
  EXPECT_EQ(laser.kind, kShotLaser);
  EXPECT_EQ(laser.owner, cruiser);
  EXPECT_FALSE(laser.fromPlayer);
  EXPECT_FLOAT_EQ(laser.damage, 3);
  EXPECT_FLOAT_EQ(laser.mountAngles.y, 60);
  EXPECT_EQ(Ship(cruiser).mounts[2].cooldown, mount.reload);
  EXPECT_TRUE(Ship(cruiser).firing);
  FlyShots();
  // Early in its flight: (4 - 2 + 1) x 0.8 x 3.
  EXPECT_NEAR(Ship(target).shield, 100 - 7.2f, 1e-3f);

  NavPoint point;
  point.spawnedIndex = target;
  g_Universe.navPoints.push_back(point);
  Ship(cruiser).target.index = 0;
  Ship(cruiser).target.kind = 2;
  Ship(cruiser).mounts[2].cooldown = 0;
  ASSERT_GT(FireUntilShot(cruiser, 3000), 0);
}

}  // namespace
