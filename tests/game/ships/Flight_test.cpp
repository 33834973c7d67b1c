// The flight model over a few fixed frames: throttle steps at the class's
// rate, reverse at half speed, drift that keeps its course, thrusters, the
// drive's step, shields, spin, and the entity pass with its far-object check.
#include <cmath>

#include "game/objects/Geometry.h"
#include "game/objects/Spawning.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

// The player's fighter, spawned first, far from the origin and pointing
// along +z; the camera's world position is where the ship starts, as the
// playing frame sets it from the ship.
class FlightTest : public AssetSpaceTest {
 protected:
  void SetUp() override
  {
    AssetSpaceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The ships' exhausts spawn flashes.
    MakeFlashBillboard();
    start.x.high = 14836000;
    start.x.low = 61;
    start.z.high = 1202;
    start.z.low = 50;
    g_Game.cameraWorldPos = start;
    SpaceObject proto;
    proto.kind = kKindFighter;
    proto.position = start;
    proto.faction = 1;
    ASSERT_EQ(SpawnSpaceObject(proto, 0, 0, 0, 1), 0);
    g_Game.focusIndex = 0;
  }

  SpaceObject& Ship(int32_t i = 0) { return Entities()[size_t(i)]; }
  // How far entity i's world position lies from the start, per axis.
  Vector3 Moved(int32_t i = 0)
  {
    const BigPosition& p = Ship(i).position;
    return Vector3((p.x - start.x).Value(), (p.y - start.y).Value(), (p.z - start.z).Value());
  }
  void Fly(int frames, int32_t i = 0, bool controlled = true)
  {
    for (int f = 0; f < frames; ++f) Ship(i).Update(i, controlled, i == 0);
  }
  // An order that holds an AI ship's throttle where it is for 1000 frames,
  // so that its AI gives it no other.
  void HoldThrottle(int32_t i)
  {
    ShipOrder hold;
    hold.type = 1;
    hold.param = Ship(i).throttle;
    hold.counter = 1000;
    Ship(i).orders.push_back(hold);
  }
  int32_t SpawnAt(int32_t kind, float dz)
  {
    SpaceObject proto;
    proto.kind = kind;
    proto.position = start;
    proto.position.z.Add(dz);
    return SpawnSpaceObject(proto, 0, 0, 0, 1);
  }

  BigPosition start;
};

TEST_F(FlightTest, ThrottleChangesSpeedAtTheClassesRate)
{
  // The fighter's speed changes by 1.25 x 0.005 a frame, and each frame
  // moves it by the speed it had when the frame began.
  struct Case {
    const char* what;
    float throttle, startSpeed;
    float speeds[4];
    float distance;  // along +z after the four frames
  };
  const Case cases[] = {
      {"full throttle from rest", 100, 0, {0.00625f, 0.0125f, 0.01875f, 0.025f}, 0.0375f},
      {"half throttle at its speed", 50, 0.625f, {0.625f, 0.625f, 0.625f, 0.625f}, 2.5f},
      {"half throttle from full speed", 50, 1.25f, {1.24375f, 1.2375f, 1.23125f, 1.225f}, 4.9625f},
      {"throttle closed, coming to rest", 0, 0.02f, {0.01375f, 0.0075f, 0.00125f, 0}, 0.0425f},
      {"reverse from rest", -50, 0, {-0.00625f, -0.0125f, -0.01875f, -0.025f}, -0.0375f},
      {"a step just short of the target", 0.4f, 0, {0.005f, 0.005f, 0.005f, 0.005f}, 0.015f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ship().position = start;
    Ship().throttle = c.throttle;
    Ship().speed = c.startSpeed;
    for (float speed : c.speeds) {
      Fly(1);
      EXPECT_NEAR(Ship().speed, speed, 1e-6);
    }
    const Vector3 moved = Moved();
    EXPECT_NEAR(moved.z, c.distance, 1e-4);
    EXPECT_NEAR(moved.x, 0, 1e-4);
    EXPECT_NEAR(moved.y, 0, 1e-4);
  }
  ExpectNoReports();
}

TEST_F(FlightTest, ReverseRunsAtHalfTheTopSpeed)
{
  const int32_t cruiser = SpawnAt(kKindCruiser, 500);
  Ship().throttle = -50;
  Ship(cruiser).throttle = -50;
  HoldThrottle(cruiser);
  Fly(250);
  Fly(250, cruiser, false);
  EXPECT_EQ(Ship().speed, -0.625f);
  EXPECT_EQ(Ship(cruiser).speed, -0.25f);
  EXPECT_LT(Moved().z, 0);
  // At full throttle the speed is the acceleration.
  Ship().throttle = 100;
  Fly(400);
  EXPECT_EQ(Ship().speed, 1.25f);
  ExpectNoReports();
}

TEST_F(FlightTest, TheEnginePipsBoostOnlyThePilotedShip)
{
  const int32_t other = SpawnAt(kKindFighter, 500);
  g_InputLayer.pips.speedBoost = 0.5f;
  Ship().throttle = 100;
  Ship(other).throttle = 100;
  HoldThrottle(other);
  Fly(400);
  Fly(400, other, false);
  EXPECT_FLOAT_EQ(Ship().speed, 1.875f);
  EXPECT_FLOAT_EQ(Ship(other).speed, 1.25f);
}

TEST_F(FlightTest, TheHeadingFollowsTheNoseAtTheHeadingRate)
{
  TYN::SetObjectRotation(Ship().objectId, 0, 90, 0);
  const float headings[] = {15, 27.5f, 37.916668f};
  for (float heading : headings) {
    Fly(1);
    EXPECT_NEAR(Ship().heading.y, heading, 1e-3);
    EXPECT_NEAR(Ship().heading.x, 0, 1e-3);
  }
}

TEST_F(FlightTest, DriftKeepsItsCourseWhileTheShipTurns)
{
  // Drift on: the ship slides along the drift direction (+z) at the drift
  // speed while its nose turns; its own speed and throttle stay.
  g_InputLayer.drift = true;
  g_InputLayer.driftSpeed = 0.5f;
  Ship().throttle = 100;
  for (int f = 0; f < 3; ++f) {
    RotateObjectLocal(Ship().objectId, 20, 0, 1, 0);
    Fly(1);
  }
  EXPECT_NEAR(Moved().z, 1.5f, 1e-4);
  EXPECT_NEAR(Moved().x, 0, 1e-4);
  EXPECT_EQ(Ship().speed, 0);
  EXPECT_EQ(g_InputLayer.driftSpeed, 0.5f);

  // Drift off: the drift motion dies away by the ship's acceleration x 0.005
  // a frame, 80 frames from 0.5 to rest, covering 40 - 0.00625 x 3240.
  g_InputLayer.drift = false;
  Ship().throttle = 0;
  TYN::SetObjectRotation(Ship().objectId, 0, 0, 0);
  Ship().heading = Vector3();
  Ship().position = start;
  Fly(1);
  EXPECT_FLOAT_EQ(g_InputLayer.driftSpeed, 0.49375f);
  EXPECT_NEAR(Moved().z, 0.49375f, 1e-4);
  Fly(79);
  EXPECT_NEAR(g_InputLayer.driftSpeed, 0, 1e-6);
  EXPECT_NEAR(Moved().z, 19.75f, 1e-3);
  Fly(5);
  EXPECT_EQ(g_InputLayer.driftSpeed, 0);
  EXPECT_NEAR(Moved().z, 19.75f, 1e-3);
  ExpectNoReports();
}

TEST_F(FlightTest, ThrustersMoveTheShipAlongItsOwnAxes)
{
  g_InputLayer.lateralThrust = 0.3f;
  g_InputLayer.verticalThrust = -0.2f;
  Fly(2);
  EXPECT_NEAR(Moved().x, 0.6f, 1e-4);
  EXPECT_NEAR(Moved().y, -0.4f, 1e-4);
  EXPECT_NEAR(Moved().z, 0, 1e-4);

  // Under a drive multiplier the thrust is divided before the displacement
  // is multiplied: the world moves the same.
  Ship().position = start;
  Ship().driveMultiplier = 4;
  Fly(1);
  EXPECT_NEAR(Moved().x, 0.3f, 1e-4);
  EXPECT_NEAR(Moved().y, -0.2f, 1e-4);

  // An AI ship ignores the player's thrusters.
  const int32_t other = SpawnAt(kKindShuttle, 0);
  HoldThrottle(other);
  Fly(3, other, false);
  EXPECT_NEAR(Moved(other).x, 0, 1e-4);
  EXPECT_NEAR(Moved(other).y, 0, 1e-4);
}

TEST_F(FlightTest, TheDriveMovesAFixedStep)
{
  Ship().driveState = 1;
  Ship().speed = 0;
  Fly(1);
  EXPECT_NEAR(Moved().z, 1.5f, 1e-4);

  // The frame's displacement enters the world position times the
  // multiplier, carried into the thousands.
  Ship().position = start;
  Ship().driveMultiplier = 1000;
  Ship().frameStartPos = Vector3(2, 0, 0);
  TYN::SetObjectPosition(Ship().objectId, 3.5f, 0, -0.25f);
  Ship().ApplyDisplacement();
  const BigPosition& p = Ship().position;
  EXPECT_EQ(p.x.high, start.x.high + 1);
  EXPECT_FLOAT_EQ(p.x.low, start.x.low + 500);
  EXPECT_EQ(p.y.high, 0);
  EXPECT_EQ(p.y.low, 0);
  EXPECT_EQ(p.z.high, start.z.high - 1);
  EXPECT_FLOAT_EQ(p.z.low, start.z.low - 250 + 1000);
}

TEST_F(FlightTest, ShieldsRegenerateAfterTheirDelay)
{
  struct Case {
    const char* what;
    bool player;
    float armour;
    int32_t delay;
    float shield;
    int32_t delayAfter;
    float shieldAfter;
  };
  // The player's rate is the pips' shield regeneration, 10 here.
  const Case cases[] = {
      {"another ship", false, 1, 0, 50, 0, 50.01f},
      {"the player", true, 1, 0, 50, 0, 50.005f},
      {"the player, armour 10", true, 10, 0, 50, 0, 50.0005f},
      {"the player, armour below 1", true, 0.5f, 0, 50, 0, 60},
      {"still delayed", false, 1, 5, 50, 4, 50},
      {"the delay's last frame", true, 1, 1, 50, 0, 50.005f},
      {"full", false, 1, 0, 100, 0, 100},
      {"nearly full", false, 1, 0, 99.995f, 0, 100.005f},
  };
  g_InputLayer.pips.shieldRegen = 10;
  const int32_t other = SpawnAt(kKindShuttle, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t i = c.player ? 0 : other;
    Ship(i).armour = c.armour;
    Ship(i).shieldDelay = c.delay;
    Ship(i).shield = c.shield;
    Ship(i).Update(i, c.player, c.player);
    EXPECT_EQ(Ship(i).shieldDelay, c.delayAfter);
    EXPECT_NEAR(Ship(i).shield, c.shieldAfter, 1e-4);
  }
}

TEST_F(FlightTest, NonShipsSpinAndDeadObjectsOnlyKeepTheirPlace)
{
  const int32_t station = SpawnAt(kKindStation, 300);
  Ship(station).spin = Vector3(0, 0, 0.05f);
  TYN::SetObjectRotation(Ship(station).objectId, 0, 0, 0);
  Fly(2, station, false);
  EXPECT_NEAR(TYN::GetObjectAngleZ(Ship(station).objectId), 0.1f, 1e-4);
  EXPECT_NEAR(TYN::GetObjectAngleX(Ship(station).objectId), 0, 1e-4);
  EXPECT_FLOAT_EQ(TYN::GetObjectZ(Ship(station).objectId), 300);

  // Without spin a non-ship is only placed: its rotation is not touched.
  const int32_t rock = SpawnAt(kKindAsteroid, 400);
  const uint32_t id = Ship(rock).objectId;
  TYN::SetObjectRotationQuat(id, 0.5f, 0.5f, 0.5f, -0.5f);
  g_Game.cameraWorldPos.z.Add(100);
  Fly(1, rock, false);
  EXPECT_EQ(TYN::GetObjectQuatW(id), 0.5f);
  EXPECT_EQ(TYN::GetObjectQuatZ(id), -0.5f);
  EXPECT_FLOAT_EQ(TYN::GetObjectZ(id), 300);
  EXPECT_FLOAT_EQ(Ship(rock).enginePos.z, 300);

  // A dead ship is placed but does not move.
  const int32_t wreck = SpawnAt(kKindShuttle, 200);
  Ship(wreck).speed = 1;
  Ship(wreck).throttle = 100;
  Ship(wreck).alive = false;
  Fly(3, wreck, false);
  EXPECT_EQ(Ship(wreck).speed, 1);
  EXPECT_FLOAT_EQ(Moved(wreck).z, 200);
  EXPECT_FLOAT_EQ(TYN::GetObjectZ(Ship(wreck).objectId), 100);
  ExpectNoReports();
}

TEST_F(FlightTest, ThePlayersShipPlacedAsTheRestartPlacesItFlies)
{
  // The restart's placement: 1202050 beyond the fourth navigation point,
  // turned to (1, 180, 0), in the emptied list.
  Entities().clear();
  g_Universe.Build(11, 9e6f);
  SpaceObject proto;
  proto.kind = kKindFighter;
  proto.position = g_Universe.navPoints[3].position;
  proto.position.z.Add(1202050);
  proto.gravityWell = 3;
  proto.faction = 1;
  ASSERT_EQ(SpawnSpaceObject(proto, 1.0f, 180.0f, 0, 0), 0);
  start = Ship().position;
  g_Game.cameraWorldPos = start;
  EXPECT_EQ(Ship().mounts.size(), 2u);
  EXPECT_EQ(Ship().scale, 2);
  EXPECT_EQ(Object(Ship().objectId)->GetBlue(), 128);

  // Whichever way the heading turns, each frame carries the ship by the
  // speed it had when the frame began (to the remainders' precision).
  Ship().throttle = 100;
  for (int f = 0; f < 4; ++f) {
    const Vector3 before = Moved();
    g_Game.entities.Update(0, 0);
    EXPECT_NEAR((Moved() - before).Length(), 0.00625f * float(f), 1e-4);
    EXPECT_NEAR(Ship().speed, 0.00625f * float(f + 1), 1e-6);
  }
  ExpectNoReports();
}

TEST_F(FlightTest, TheEntityPassMovesTheLiveObjectsAndLetsTheAutopilotFly)
{
  const int32_t other = SpawnAt(kKindShuttle, 100);
  const int32_t dead = SpawnAt(kKindShuttle, 200);
  for (int32_t i : {0, other, dead}) Ship(i).throttle = 100;
  Ship(dead).Remove(dead);
  Ship(dead).throttle = 100;
  g_Game.entities.Update(0, 0);
  EXPECT_NEAR(Ship().speed, 0.00625f, 1e-6);
  EXPECT_NEAR(Ship(other).speed, 0.005f, 1e-6);
  EXPECT_EQ(Ship(dead).speed, 0);

  // The player's ship takes the engine pips' boost while piloted, not while
  // the autopilot flies it.
  g_InputLayer.pips.speedBoost = 0.5f;
  struct Case {
    int32_t autopilot;
    float speed;
  };
  for (const Case& c : {Case{0, 1.25625f}, Case{1, 1.25625f}, Case{2, 1.25625f}, Case{3, 1.25f}}) {
    SCOPED_TRACE(c.autopilot);
    g_InputLayer.autopilotState = c.autopilot;
    Ship().speed = 1.25f;
    g_Game.entities.Update(0, 0);
    EXPECT_FLOAT_EQ(Ship().speed, c.speed);
  }
}

TEST_F(FlightTest, TheFarCheckVisitsOneObjectAFrame)
{
  struct Case {
    int32_t kind;
    float distance;
    bool despawned;
  };
  const Case cases[] = {
      {kKindShuttle, 1024000, true}, {kKindCruiser, 1023999, false},  {kKindStation, 2000000, false},
      {kKindFighter, 3000000, true}, {kKindAsteroid, 1024000, false},
  };
  for (const Case& c : cases) SpawnAt(c.kind, c.distance);
  // The player's ship is never despawned, however far away.
  Ship().position.z.Add(-2000000);

  for (size_t frame = 0; frame < 5; ++frame) {
    g_Game.entities.Update(0, 0);
    EXPECT_EQ(g_Game.entities.despawnCursor, int32_t(frame + 1));
    for (size_t i = 0; i < 5; ++i) {
      const bool checked = i <= frame;
      EXPECT_EQ(Ship(int32_t(i + 1)).alive, !(checked && cases[i].despawned)) << frame << " " << i;
    }
  }
  // The cursor wraps to the player's ship, which stays.
  g_Game.entities.Update(0, 0);
  EXPECT_EQ(g_Game.entities.despawnCursor, 0);
  EXPECT_TRUE(Ship().alive);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({1, 4}));

  // With no objects there is nothing to check.
  g_Game.entities.objects.clear();
  g_Game.entities.despawnCursor = 3;
  g_Game.entities.Update(0, 0);
  EXPECT_EQ(g_Game.entities.despawnCursor, 3);
  ExpectNoReports();
}

}  // namespace
