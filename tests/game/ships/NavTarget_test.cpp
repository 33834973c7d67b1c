// Navigation targets: validating and clearing, setting entities, stations,
// navigation points and waypoints with their beeps, the steering's modes over
// a few frames, and the autopilot's hand-over to the flight axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/SpaceAudioTest.h"
#include "game/ships/Autopilot.h"

namespace {

using tyn_test::SpaceAudioTest;

constexpr float kNavBeepLevel = 0.5f * 0.8f;  // the beep's level at volume 80

class NavTargets : public SpaceAudioTest {
 protected:
  void SetUp() override
  {
    SpaceAudioTest::SetUp();
    MakeSound(kSoundBeep, 0.5f);
    // Entity 0 is the player's ship; AI ships follow.
    player = AddEntity(kKindFighter, Vector3(0, 5000, 0));
  }

  // How many beeps are playing; then silence again.
  static int Beeps()
  {
    const float level = Mix(10)[0];
    TYN::StopSound(0);
    return int(std::lround(level / kNavBeepLevel));
  }

  static NavTarget& Target(int32_t index) { return Entity(index).target; }

  static void ExpectCleared(const NavTarget& t)
  {
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.distance, 0);
    EXPECT_EQ(t.timer, 0);
    EXPECT_EQ(t.relation, 0);
    EXPECT_EQ(t.mode, 0);
    EXPECT_EQ(t.kind, 0);
    EXPECT_FALSE(t.useOffset);
    EXPECT_EQ(t.offset.x, 0);
    EXPECT_EQ(t.offset.y, 0);
    EXPECT_EQ(t.offset.z, 0);
  }

  static float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

  // The waypoint's offset from the point, in scene units.
  static Vector3 WaypointFrom(const NavTarget& t, const Vector3& at)
  {
    return Vector3((t.waypoint.x - TwoPartScalar(at.x)).Value(), (t.waypoint.y - TwoPartScalar(at.y)).Value(),
                   (t.waypoint.z - TwoPartScalar(at.z)).Value());
  }

  static int32_t AddNavPoint(const Vector3& at)
  {
    NavPoint point(2, 4);
    point.position = World(at.x, at.y, at.z);
    g_Universe.navPoints.push_back(point);
    return int32_t(g_Universe.navPoints.size()) - 1;
  }

  int32_t player = 0;
};

TEST_F(NavTargets, AValidTargetStaysAndAnyOtherIsCleared)
{
  const int32_t alive = AddEntity(kKindFighter, Vector3(10, 0, 0));
  const int32_t dead = AddEntity(kKindFighter, Vector3(20, 0, 0));
  Entity(dead).alive = false;
  AddNavPoint(Vector3(1100, 50, 0));
  g_WorldState.cameraWorldPos = World(100, 0, 0);
  struct Case {
    const char* what;
    int32_t kind, index;
    bool valid;
  } cases[] = {
      {"no target", 0, -1, true},         {"a live entity", 1, alive, true},
      {"a dead entity", 1, dead, false},  {"a missing entity", 1, 99, false},
      {"a navigation point", 2, 0, true}, {"a missing navigation point", 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavTarget t;
    t.kind = c.kind;
    t.index = c.index;
    t.distance = 5;
    t.timer = 6;
    t.relation = 2;
    t.mode = 1;
    t.useOffset = true;
    t.offset = Vector3(1, 2, 3);
    EXPECT_EQ(t.Validate(), c.valid);
    if (!c.valid) {
      ExpectCleared(t);
      continue;
    }
    EXPECT_EQ(t.index, c.index);
    EXPECT_EQ(t.timer, 6);
    if (c.kind == 2) {
      // The point's position, relative to the camera's world position.
      EXPECT_FLOAT_EQ(t.aimPoint.x, 1000);
      EXPECT_FLOAT_EQ(t.aimPoint.y, 50);
      EXPECT_FLOAT_EQ(t.waypoint.x.Value(), 1100);
    }
  }
}

TEST_F(NavTargets, AnEntityTargetTakesItsRelationAndAStationIsApproached)
{
  struct Case {
    const char* what;
    int32_t selfFaction, targetFaction, targetKind;
    int32_t relation, mode;
    float offsetZ;
  } cases[] = {
      {"a target without faction", 2, 0, kKindFighter, 1, 1, 0},
      {"a ship without faction", 0, 3, kKindFighter, 1, 1, 0},
      {"the same faction", 2, 2, kKindFighter, 2, 1, 0},
      {"another faction", 2, 3, kKindFighter, 3, 1, 0},
      {"a station", 1, 1, kKindStation, 2, 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t ship = AddEntity(kKindFighter, Vector3());
    const int32_t target = AddEntity(c.targetKind, Vector3(0, 0, 1000), 300);
    Entity(ship).faction = c.selfFaction;
    Entity(target).faction = c.targetFaction;
    NavTarget& t = Target(ship);
    t.useOffset = true;
    t.offset = Vector3(1, 1, 1);
    t.distance = 9;
    t.SetObject(ship, target, 45);
    EXPECT_EQ(t.index, target);
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.relation, c.relation);
    EXPECT_EQ(t.timer, 45);
    EXPECT_EQ(t.distance, 0);
    EXPECT_FLOAT_EQ(t.turnBias, 200);
    EXPECT_FALSE(t.useOffset);
    EXPECT_EQ(t.offset.x, 0);
    EXPECT_EQ(t.offset.z, c.offsetZ);
  }
  // A dead entity is no target.
  const int32_t ship = AddEntity(kKindFighter, Vector3());
  const int32_t dead = AddEntity(kKindFighter, Vector3());
  Entity(dead).alive = false;
  Target(ship).SetObject(ship, dead, 45);
  EXPECT_EQ(Target(ship).index, -1);
  EXPECT_EQ(Target(ship).mode, 0);
  Target(ship).SetObject(ship, 99, 45);
  EXPECT_EQ(Target(ship).index, -1);
}

TEST_F(NavTargets, TheBeepMarksANewTargetOfThePlayerAndANewNavigationPoint)
{
  const int32_t ai = AddEntity(kKindFighter, Vector3());
  const int32_t other = AddEntity(kKindFighter, Vector3());
  AddNavPoint(Vector3());
  AddNavPoint(Vector3());
  Target(player).SetObject(player, other, 0);
  EXPECT_EQ(Beeps(), 1);
  Target(player).SetObject(player, other, 0);
  EXPECT_EQ(Beeps(), 0);  // the same target
  Target(ai).SetObject(ai, other, 0);
  EXPECT_EQ(Beeps(), 0);  // an AI ship's new target
  Target(ai).SetNavPoint(0);
  EXPECT_EQ(Beeps(), 1);
  Target(ai).SetNavPoint(0);
  EXPECT_EQ(Beeps(), 0);  // the same point
  Target(ai).SetNavPoint(1);
  EXPECT_EQ(Beeps(), 1);
  Target(ai).SetObject(ai, other, 0);
  EXPECT_EQ(Beeps(), 1);  // from a navigation point to an entity
  const NavTarget& t = Target(ai);
  EXPECT_EQ(t.kind, 1);
  EXPECT_EQ(t.mode, 1);

  NavTarget& n = Target(player);
  n.timer = 7;
  n.relation = 3;
  n.useOffset = true;
  n.SetNavPoint(1);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(n.index, 1);
  EXPECT_EQ(n.kind, 2);
  EXPECT_EQ(n.mode, 1);
  EXPECT_EQ(n.timer, 0);
  EXPECT_EQ(n.relation, 0);
  EXPECT_FALSE(n.useOffset);
}

TEST_F(NavTargets, ARandomWaypointLiesAtItsDistanceFromItsCentre)
{
  const Vector3 centre(100, 50, -20);
  const int32_t ship = AddEntity(kKindFighter, centre);
  for (int draw = 0; draw < 20; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    NavTarget& t = Target(ship);
    t.offset = Vector3(9, 9, 9);
    t.distance = 4;
    const bool withOffset = draw % 2 == 0;
    const int32_t frames = draw % 4 == 1 ? 40 : 0;
    t.SetRandomWaypoint(ship, 1500, frames, withOffset);
    EXPECT_NEAR(Length(WaypointFrom(t, centre)), 1500, 0.01f);
    EXPECT_EQ(t.mode, 0);
    EXPECT_EQ(t.distance, 0);
    EXPECT_FLOAT_EQ(t.turnBias, 200);
    if (frames != 0) {
      EXPECT_EQ(t.timer, 40);
    } else {
      EXPECT_GE(t.timer, 60);
      EXPECT_LE(t.timer, 300);
    }
    for (float angle : {t.desiredAngles.x, t.desiredAngles.y, t.desiredAngles.z}) {
      EXPECT_GE(angle, 0);
      EXPECT_LE(angle, 360);
      EXPECT_EQ(angle, std::floor(angle));
    }
    EXPECT_EQ(t.useOffset, withOffset);
    for (float o : {t.offset.x, t.offset.y, t.offset.z}) {
      if (!withOffset) {
        EXPECT_EQ(o, 9);
        continue;
      }
      EXPECT_GE(o, -5);
      EXPECT_LE(o, 5);
      EXPECT_EQ(o * 2, std::floor(o * 2));
    }
  }
}

TEST_F(NavTargets, AWaypointFromAnObjectLiesFarAlongItsNose)
{
  struct Case {
    const char* what;
    Vector3 angles;
    Vector3 ahead;  // thousands of scene units
  } cases[] = {
      {"facing +Z", Vector3(0, 0, 0), Vector3(0, 0, 10000)},
      {"turned to +X", Vector3(0, 90, 0), Vector3(10000, 0, 0)},
      {"pitched up by 45 degrees", Vector3(-45, 0, 0), Vector3(0, 7071.068f, 7071.068f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t ship = AddEntity(kKindFighter, Vector3(500, 0, 0), 10, c.angles);
    NavTarget& t = Target(ship);
    t.index = 3;
    t.kind = 1;
    t.mode = 1;
    t.timer = 9;
    t.SetFromObject(ship);
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.mode, 0);
    EXPECT_EQ(t.timer, 0);
    const Vector3 from = WaypointFrom(t, Vector3(500, 0, 0));
    EXPECT_NEAR(from.x / 1000, c.ahead.x, 0.01);
    EXPECT_NEAR(from.y / 1000, c.ahead.y, 0.01);
    EXPECT_NEAR(from.z / 1000, c.ahead.z, 0.01);
  }
  NavTarget t;
  t.index = 3;
  t.SetFromObject(-1);
  ExpectCleared(t);
  EXPECT_EQ(t.waypoint.x.Value(), 0);
}

// An AI ship pursuing an entity straight ahead: closing fast, it breaks off to
// a waypoint 1000 to 2000 from the target, and re-engages when the
// waypoint's timer runs out.
TEST_F(NavTargets, APursuerClosingFastBreaksOffAndReEngages)
{
  const int32_t ship = AddEntity(kKindFighter, Vector3());
  const int32_t target = AddEntity(kKindFighter, Vector3(0, 0, 100));
  Entity(ship).speed = 1;
  NavTarget& t = Target(ship);
  t.SetObject(ship, target, 0);
  EXPECT_EQ(t.Steer(ship), 0);  // nothing to compare with yet
  EXPECT_FLOAT_EQ(t.aimPoint.z, 100);
  EXPECT_FLOAT_EQ(t.distance, 100);
  MoveEntity(ship, Vector3(0, 0, 20));
  EXPECT_EQ(t.Steer(ship), 0);  // closing by more than 10 counts as 0
  MoveEntity(ship, Vector3(0, 0, 30));
  EXPECT_FLOAT_EQ(t.Steer(ship), 10);
  // 70 is below 10 x 10 + 60, and the ship closes faster than its speed.
  EXPECT_EQ(t.mode, 0);
  EXPECT_EQ(t.index, target);
  EXPECT_TRUE(t.useOffset);
  const float away = Length(WaypointFrom(t, Vector3(0, 0, 100)));
  EXPECT_GE(away, 999.9f);
  EXPECT_LE(away, 2000.1f);
  EXPECT_GE(t.timer, 59);
  EXPECT_LE(t.timer, 299);

  t.timer = 1;
  t.Steer(ship);
  EXPECT_EQ(t.mode, 0);
  EXPECT_EQ(t.timer, 0);
  t.Steer(ship);
  EXPECT_EQ(t.mode, 1);
  EXPECT_EQ(t.index, target);
  EXPECT_GE(t.timer, 59);
  EXPECT_LE(t.timer, 299);
}

TEST_F(NavTargets, APursuerSlowerThanItsClosingKeepsOnWhileItsTimerRuns)
{
  struct Case {
    const char* what;
    float speed;
    int32_t timer;
    float step;  // toward the target in the second frame
    bool breaksOff;
  } cases[] = {
      {"faster than its closing, timer running", 20, 50, 5, false},
      {"faster than its closing, timer out", 20, 0, 5, true},
      {"slower than its closing", 1, 50, 5, true},
      {"not closing, timer running", 20, 50, 0, false},
      {"not closing, timer out", 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t ship = AddEntity(kKindFighter, Vector3());
    const int32_t target = AddEntity(kKindFighter, Vector3(0, 0, 55));
    Entity(ship).speed = c.speed;
    NavTarget& t = Target(ship);
    t.SetObject(ship, target, c.timer);
    t.Steer(ship);  // 55 is close, but nothing closes yet
    ASSERT_EQ(t.mode, 1);
    MoveEntity(ship, Vector3(0, 0, c.step));
    t.Steer(ship);
    EXPECT_EQ(t.mode, c.breaksOff ? 0 : 1);
  }
}

TEST_F(NavTargets, AStationIsApproachedAtItsRadiusThenEnteredSlowly)
{
  const int32_t ship = AddEntity(kKindFighter, Vector3());
  // A station facing +X: its approach point lies its radius along +X.
  const int32_t station = AddEntity(kKindStation, Vector3(0, 0, 1000), 300, Vector3(0, 90, 0));
  NavTarget& t = Target(ship);
  t.SetObject(ship, station, 0);
  ASSERT_EQ(t.mode, 3);
  t.Steer(ship);
  EXPECT_NEAR(t.aimPoint.x, 300, 0.01f);
  EXPECT_NEAR(t.aimPoint.y, 0, 0.01f);
  EXPECT_NEAR(t.aimPoint.z, 1000, 0.01f);
  EXPECT_EQ(t.mode, 3);
  MoveEntity(ship, Vector3(250, 0, 1000));
  t.Steer(ship);
  EXPECT_EQ(t.mode, 4);  // within 100 of the approach point
  EXPECT_EQ(Entity(ship).throttle, 0);
  t.Steer(ship);
  // 0.9 of the ship's 250 from the station, along the station's nose, at a
  // speed of 0.25: a throttle of 0.25 / 2 x 100.
  EXPECT_NEAR(t.aimPoint.x, 225, 0.01f);
  EXPECT_NEAR(t.aimPoint.y, 0, 0.01f);
  EXPECT_NEAR(t.aimPoint.z, 1000, 0.01f);
  EXPECT_FLOAT_EQ(Entity(ship).throttle, 12.5f);
  EXPECT_EQ(t.mode, 4);
}

// A navigation point with nothing spawned gives no entity to break off
// around: the ship picks its waypoint around itself.
TEST_F(NavTargets, ABreakOffFromANavigationPointCentresOnTheShip)
{
  const int32_t point = AddNavPoint(Vector3(8000, 0, 50));
  const int32_t ship = AddEntity(kKindFighter, Vector3(8000, 0, 0));
  Entity(ship).speed = 1;
  NavTarget& t = Target(ship);
  t.SetNavPoint(point);
  t.Steer(ship);
  EXPECT_FLOAT_EQ(t.aimPoint.z, 50);
  MoveEntity(ship, Vector3(8000, 0, 10));
  t.Steer(ship);
  EXPECT_EQ(t.mode, 0);
  EXPECT_EQ(t.index, point);
  const float away = Length(WaypointFrom(t, Vector3(8000, 0, 10)));
  EXPECT_GE(away, 999.9f);
  EXPECT_LE(away, 2000.1f);
}

TEST_F(NavTargets, OnlyAnAIShipWandersOffByItself)
{
  const int32_t ai = AddEntity(kKindFighter, Vector3(40, 0, 0));
  for (const int32_t ship : {player, ai}) {
    SCOPED_TRACE(ship == player ? "the player's ship" : "an AI ship");
    NavTarget& t = Target(ship);
    t.waypoint = World(0, 0, 300);
    t.Steer(ship);
    EXPECT_EQ(t.mode, 0);
    if (ship == player) {
      EXPECT_EQ(t.timer, 0);
      EXPECT_FLOAT_EQ(t.waypoint.z.Value(), 300);
      continue;
    }
    EXPECT_NEAR(Length(WaypointFrom(t, Vector3(40, 0, 0))), 1000, 0.01f);
    EXPECT_TRUE(t.useOffset);
    EXPECT_GE(t.timer, 599);
    EXPECT_LE(t.timer, 1199);
  }
}

TEST_F(NavTargets, EvadingAndWanderingAimAtTheWaypointAndTheTurnBiasFades)
{
  g_WorldState.cameraWorldPos = World(10, 0, 0);
  NavTarget& t = Target(player);
  t.mode = 2;
  t.timer = 100;
  t.waypoint = World(30, 40, 0);
  t.turnBias = 12;
  const float biases[] = {7, 2, 0, 0};
  for (float bias : biases) {
    t.Steer(player);
    EXPECT_FLOAT_EQ(t.aimPoint.x, 20);
    EXPECT_FLOAT_EQ(t.aimPoint.y, 40);
    EXPECT_FLOAT_EQ(t.turnBias, bias);
  }
  EXPECT_EQ(t.timer, 96);

  // Wandering with an offset moves the waypoint by it every frame.
  t.mode = 0;
  t.useOffset = true;
  t.offset = Vector3(1, -0.5f, 2);
  for (int frame = 1; frame <= 3; ++frame) {
    t.Steer(player);
    EXPECT_FLOAT_EQ(t.aimPoint.x, 20 + frame);
    EXPECT_FLOAT_EQ(t.aimPoint.y, 40 - 0.5f * frame);
    EXPECT_FLOAT_EQ(t.aimPoint.z, 2.0f * frame);
  }
}

TEST_F(NavTargets, TheAutopilotLeavesTheFlightAxesTurningFromItsAim)
{
  // The scratch object looks from the aim point back toward the ship; each
  // angle, read as the shortest turn, is divided by the turn bias plus the
  // turn divisor, wrapped into 0..360 and scaled by 0.001.
  struct Case {
    const char* what;
    Vector3 aim;
    float desiredZ, turnBias, turnDivisor;
    float yaw, pitch, roll;
  } cases[] = {
      // Looking back from (100, 100, 0) is 45 degrees down and 270 round:
      // 45 / 276.8 and -90 / 276.8 + 360.
      {"aim up to the right", Vector3(100, 100, 0), 30, 200, 76.8f, 0.3596749f, -0.00016257f, -0.00010838f},
      // -45 / 276.8 + 360, 90 / 276.8, -30 / 276.8 + 360.
      {"aim down to the left", Vector3(-100, -100, 0), 330, 200, 76.8f, 0.00032514f, -0.3598374f,
       -0.3598916f},
      // -450 + 360 + 360 = 270; 900 x 0.001; 1500 x 0.001 clamped to 1.
      {"a sharp turn", Vector3(-100, -100, 0), 150, 0, 0.1f, 0.9f, -0.27f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveEntity(player, Vector3());
    Entity(player).turnDivisor = c.turnDivisor;
    NavTarget& t = Target(player);
    t.aimPoint = c.aim;
    t.desiredAngles.z = c.desiredZ;
    t.turnBias = c.turnBias;
    Autopilot::Steer();
    EXPECT_NEAR(g_InputLayer.yaw, c.yaw, 2e-6f);
    EXPECT_NEAR(g_InputLayer.pitch, c.pitch, 2e-6f);
    EXPECT_NEAR(g_InputLayer.roll, c.roll, 2e-6f);
  }
}

}  // namespace
