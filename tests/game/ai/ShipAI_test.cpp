// The ship AI: the orders pushed by type and the random ones, the scans over
// entities and navigation points frame by frame, the target steps with their
// wrap-around (also after the lists shrank), the random order of an idle
// ship, the turn toward the aim, and the avoidance's side step and evasion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/base/Error.h"
#include "support/SpaceTest.h"
#include "game/ai/ShipAI.h"
#include "game/objects/Geometry.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::SpaceTest;

// The first seed from which the C library's first draw, modulo the divisor,
// is the value: the tests pick their random numbers so, whatever library
// the program runs on.
unsigned SeedDrawing(int divisor, int value, bool equal = true)
{
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    if ((std::rand() % divisor == value) == equal) return seed;
  }
}

class ShipAITest : public SpaceTest {
 protected:
  void SetUp() override
  {
    SpaceTest::SetUp();
    // The beeps of new targets report the missing sound; nothing else may.
    savedErrorMode = TYN::GetErrorMode();
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override
  {
    tyn_test::CaptureReports(false);
    TYN::SetErrorMode(savedErrorMode);
    SpaceTest::TearDown();
  }

  static int32_t AddShip(const Vector3& at, int32_t faction)
  {
    const int32_t index = AddEntity(kKindFighter, at);
    Entity(index).faction = faction;
    return index;
  }

  // A navigation point of the kind at z x 100000000 scene units (z in the
  // units of the coarse distance).
  static int32_t AddNavPoint(int32_t kind, float z, float scanRange)
  {
    NavPoint point;
    point.kind = kind;
    point.scanRange = scanRange;
    point.position = World(0, 0, z * 100000000.0f);
    g_Universe.navPoints.push_back(point);
    return int32_t(g_Universe.navPoints.size()) - 1;
  }

  // Runs the ship's orders until none is left; answers the frames taken.
  static int RunOrders(int32_t index, int limit = 50)
  {
    int frames = 0;
    while (!Entity(index).orders.empty() && frames < limit) {
      ShipAI::ExecuteOrder(index);
      ++frames;
    }
    return frames;
  }

  int savedErrorMode = 2;
};

TEST_F(ShipAITest, PushedOrdersStartByType)
{
  for (int i = 0; i < 5; ++i) AddShip(Vector3(float(i) * 10, 0, 0), 1);
  for (int i = 0; i < 3; ++i) AddNavPoint(1, float(i + 1), 0);
  Entity(0).target.index = 3;
  struct Case {
    int32_t type, scanFilter;
    int32_t counter, result, navPoints;
  } cases[] = {
      {3, 7, 4, -1, 0}, {4, 7, 4, -1, 0}, {5, 3, 4, -1, 0}, {6, 3, 4, -1, 0}, {7, 7, 2, -1, 0},
      {8, 7, 3, 3, 1},  {9, 7, 3, 3, 1},  {8, 3, 5, 3, 0},  {9, 6, 5, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", filter " << c.scanFilter);
    g_InputLayer.scanFilter = c.scanFilter;
    Entity(0).orders.clear();
    Entity(0).PushOrder(c.type);
    ASSERT_EQ(Entity(0).orders.size(), 1u);
    const ShipOrder& o = Entity(0).orders[0];
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.counter, c.counter);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.navPoints, c.navPoints);
    EXPECT_EQ(o.param, 0);
  }
}

TEST_F(ShipAITest, AnOrderOfNoKnownTypeBecomesARandomOne)
{
  for (int i = 0; i < 4; ++i) AddShip(Vector3(float(i) * 10, 0, 0), 1);
  // By the draw of rand() % 6: the throttle up by 25 (at most 100), down by
  // 25 (at least 50), a wander, or a scan for the nearest hostile.
  struct Outcome {
    int32_t type;
    float paramAt60, paramAt90;
    int32_t counter;
  };
  const Outcome outcomes[6] = {
      {1, 85, 100, 0}, {1, 85, 100, 0}, {1, 50, 65, 0}, {1, 50, 65, 0}, {2, 0, 0, 0}, {6, 0, 0, 3},
  };
  for (int32_t type : {0, 1, 2, 10}) {
    for (int draw = 0; draw < 6; ++draw) {
      for (float throttle : {60.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", draw " << draw << ", throttle " << throttle);
        const Outcome& expected = outcomes[draw];
        SpaceObject& ship = Entity(1);
        ship.orders.clear();
        ship.throttle = throttle;
        std::srand(SeedDrawing(6, draw));
        ship.PushOrder(type);
        ASSERT_EQ(ship.orders.size(), 1u);
        EXPECT_EQ(ship.orders[0].type, expected.type);
        EXPECT_EQ(ship.orders[0].param, throttle == 60 ? expected.paramAt60 : expected.paramAt90);
        EXPECT_EQ(ship.orders[0].counter, expected.counter);
        EXPECT_EQ(ship.orders[0].result, -1);
      }
    }
  }
}

TEST_F(ShipAITest, AScanTestsOneCandidateAFrameAndTakesTheNearestOfItsRelation)
{
  // The scanner (faction 1) and, by distance: friends at 50 and 200, a
  // neutral at 150, hostiles at 250 and 300, a dead hostile at 100, and a
  // neutral on the scanner's own spot, whose distance of 0 counts as no
  // candidate yet.
  AddShip(Vector3(), 1);
  AddShip(Vector3(0, 0, 300), 2);
  AddShip(Vector3(0, 0, 200), 1);
  AddShip(Vector3(0, 0, 150), 0);
  AddShip(Vector3(0, 0, 100), 2);
  Entity(4).alive = false;
  AddShip(Vector3(0, 0, 250), 2);
  AddShip(Vector3(0, 0, 50), 1);
  AddShip(Vector3(), 0);
  struct Case {
    int32_t type;
    int32_t target;
  } cases[] = {{3, 6}, {4, 3}, {5, 6}, {6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SpaceObject& ship = Entity(0);
    ship.target.Clear();
    ship.PushOrder(c.type);
    // Eight candidates: nothing is chosen before the eighth frame.
    for (int frame = 1; frame < 8; ++frame) ShipAI::ExecuteOrder(0);
    EXPECT_EQ(ship.target.index, -1);
    ASSERT_EQ(ship.orders.size(), 1u);
    ShipAI::ExecuteOrder(0);
    EXPECT_EQ(ship.target.index, c.target);
    EXPECT_EQ(ship.target.kind, 1);
    EXPECT_TRUE(ship.orders.empty());
  }
}

TEST_F(ShipAITest, ANavigationPointScanTakesTheNearestInItsScanRange)
{
  AddShip(Vector3(), 1);
  // Coarse distances from the player: 3 (any range), 1 (kind 0: no point),
  // 2 (outside its range of 1) and 2.5 (inside its range of 5).
  AddNavPoint(1, 3, 0);
  AddNavPoint(0, 1, 0);
  AddNavPoint(2, 2, 1);
  AddNavPoint(1, 2.5f, 5);
  Entity(0).PushOrder(7);
  EXPECT_EQ(RunOrders(0), 4);
  EXPECT_EQ(Entity(0).target.index, 3);
  EXPECT_EQ(Entity(0).target.kind, 2);
}

TEST_F(ShipAITest, TargetStepsWrapAndSkipWhatIsOutOfReach)
{
  // The ship, an entity at 500, one at 2000 (out of reach), a dead one at
  // 100 and one at 1000.
  AddShip(Vector3(), 1);
  AddShip(Vector3(0, 0, 500), 2);
  AddShip(Vector3(0, 0, 2000), 2);
  AddShip(Vector3(0, 0, 100), 2);
  Entity(3).alive = false;
  AddShip(Vector3(0, 0, 1000), 2);
  struct Case {
    const char* what;
    int32_t type, from;
    int32_t target, frames;
  } cases[] = {
      {"next past the far and the dead", 8, 1, 4, 3},
      {"next from the last wraps to 0, the ship itself, then 1", 8, 4, 1, 2},
      {"next without a target", 8, -1, 1, 2},
      {"previous from 1 past the ship wraps to the last", 9, 1, 4, 2},
      {"previous without a target wraps to the last", 9, -1, 4, 1},
  };
  g_InputLayer.scanFilter = kScanAll;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceObject& ship = Entity(0);
    ship.target.Clear();
    ship.target.index = c.from;
    ship.PushOrder(c.type);
    EXPECT_EQ(RunOrders(0), c.frames);
    EXPECT_EQ(ship.target.index, c.target);
  }
}

TEST_F(ShipAITest, TargetStepsWrapByTheListsAsTheyAreNow)
{
  // Pushed over five entities; two go before the order runs.
  for (int i = 0; i < 5; ++i) AddShip(Vector3(0, 0, float(i) * 100), 2);
  g_InputLayer.scanFilter = kScanAll;
  Entity(0).target.index = 2;
  Entity(0).PushOrder(8);
  g_SpaceState.entities.objects.resize(3);
  ShipAI::ExecuteOrder(0);
  // Past the end of three entities: entity 0, the ship itself, is skipped.
  EXPECT_EQ(Entity(0).orders[0].result, 0);
  ShipAI::ExecuteOrder(0);
  EXPECT_EQ(Entity(0).target.index, 1);

  Entity(0).orders.clear();
  Entity(0).target.Clear();
  Entity(0).PushOrder(9);
  g_SpaceState.entities.objects.resize(2);
  ShipAI::ExecuteOrder(0);
  EXPECT_EQ(Entity(0).target.index, 1);

  // Navigation points, four when pushed and two when run.
  g_InputLayer.scanFilter = kScanLongRange;
  for (int i = 0; i < 4; ++i) AddNavPoint(1, float(i + 1), 0);
  Entity(0).orders.clear();
  Entity(0).target.Clear();
  Entity(0).target.index = 3;
  Entity(0).PushOrder(8);
  EXPECT_EQ(Entity(0).orders[0].counter, 4);
  g_Universe.navPoints.resize(2);
  ShipAI::ExecuteOrder(0);
  EXPECT_EQ(Entity(0).target.index, 0);
  EXPECT_EQ(Entity(0).target.kind, 2);

  // With no navigation points left the order only runs out.
  Entity(0).PushOrder(9);
  g_Universe.navPoints.clear();
  EXPECT_EQ(RunOrders(0), 3);
  EXPECT_EQ(Entity(0).target.index, 0);
}

TEST_F(ShipAITest, AnIdleShipTakesARandomOrderOnOneDrawIn201)
{
  const int32_t player = AddShip(Vector3(), 1);
  const int32_t ship = AddShip(Vector3(0, 0, 100), 2);
  for (int32_t index : {player, ship}) {
    // Wandering to a fixed waypoint, which draws nothing.
    Entity(index).target.timer = 100;
    Entity(index).target.waypoint = World(0, 0, 500);
  }
  struct Case {
    int32_t index;
    bool draw25;
    size_t orders;
  } cases[] = {{ship, true, 1}, {ship, false, 0}, {player, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entity " << c.index << (c.draw25 ? ", draw 25" : ", another draw"));
    Entity(c.index).orders.clear();
    std::srand(SeedDrawing(201, 25, c.draw25));
    ShipAI::Think(c.index);
    EXPECT_EQ(Entity(c.index).orders.size(), c.orders);
  }
}

TEST_F(ShipAITest, AShipTurnsTowardItsAimAtItsTurnRate)
{
  AddShip(Vector3(), 1);
  const int32_t ship = AddShip(Vector3(0, 0, 0), 2);
  // The turn divisor 76.8 plus the target's turn bias divides each step; the
  // steering has taken 5 off the bias first.
  struct Case {
    const char* what;
    Vector3 waypoint;
    float turnBias, roll;
    Vector3 angles;
  } cases[] = {
      {"right", Vector3(100, 0, 0), 0, 0, Vector3(0, 1.171875f, 0)},
      {"right, with a bias", Vector3(100, 0, 0), 28.2f, 0, Vector3(0, 0.9f, 0)},
      {"up and ahead", Vector3(0, 100, 100), 0, 0, Vector3(359.4140625f, 0, 0)},
      {"ahead, rolling", Vector3(0, 0, 100), 0, 38.4f, Vector3(0, 0, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceObject& s = Entity(ship);
    TYN::SetObjectRotation(s.objectId, 0, 0, 0);
    s.target.Clear();
    s.target.timer = 100;
    s.target.waypoint = World(c.waypoint.x, c.waypoint.y, c.waypoint.z);
    s.target.turnBias = c.turnBias;
    s.target.desiredAngles.z = c.roll;
    std::srand(SeedDrawing(201, 25, false));
    ShipAI::Think(ship);
    const Vector3 a = ObjectAngles(s.objectId);
    EXPECT_NEAR(WrapAngle(a.x), c.angles.x, 1e-3f);
    EXPECT_NEAR(WrapAngle(a.y), c.angles.y, 1e-3f);
    EXPECT_NEAR(WrapAngle(a.z), c.angles.z, 1e-3f);
  }
}

class Avoidance : public ShipAITest {
 protected:
  void SetUp() override
  {
    ShipAITest::SetUp();
    ship = AddShip(Vector3(), 1);
    obstacle = AddEntity(kKindAsteroid, Vector3(), 20);
    Entity(obstacle).clearance = 200;
    Entity(ship).nearby = {obstacle};
    Entity(ship).target.aimPoint = Vector3(0, 0, 1000);
  }

  int32_t ship = 0, obstacle = 0;
};

TEST_F(Avoidance, ASideStepPassesTheObstacleByItsClearance)
{
  MoveEntity(obstacle, Vector3(30, 0, 100));
  TYN::SetObjectRotation(Entity(ship).objectId, 0, 10, 0);
  EXPECT_TRUE(ShipAI::PlanAvoidance(ship, 0));
  // 170 short of the clearance to the left, by sin 20; ahead by 0.3 of the
  // distance times 1 + cos 20.
  const Vector3 point = g_SpaceState.entities.avoidancePoint;
  EXPECT_NEAR(point.x, -58.1434f, 1e-3f);
  EXPECT_NEAR(point.y, 0, 1e-3f);
  EXPECT_NEAR(point.z, 60.7530f, 1e-3f);
  const Vector3 angles = ObjectAngles(Entity(ship).objectId);
  EXPECT_NEAR(angles.y, 10, 1e-3f);
  EXPECT_EQ(ObjectPosition(Entity(ship).objectId), Vector3());
}

TEST_F(Avoidance, NothingIsAvoidedBehindOrInTheFarTarget)
{
  struct Case {
    const char* what;
    Vector3 at;
    float clearance;
    bool isTarget;
  } cases[] = {
      {"a small obstacle behind", Vector3(0, 0, -100), 40, false},
      {"a small obstacle beside", Vector3(100, 0, 10), 40, false},
      {"the target, far off", Vector3(30, 0, 200), 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveEntity(obstacle, c.at);
    Entity(obstacle).clearance = c.clearance;
    Entity(ship).target.index = c.isTarget ? obstacle : -1;
    TYN::SetObjectRotation(Entity(ship).objectId, 0, 10, 0);
    g_SpaceState.entities.avoidancePoint = Vector3(1, 2, 3);
    EXPECT_FALSE(ShipAI::PlanAvoidance(ship, 0));
    EXPECT_EQ(g_SpaceState.entities.avoidancePoint, Vector3(1, 2, 3));
    EXPECT_NEAR(ObjectAngles(Entity(ship).objectId).y, 10, 1e-3f);
  }
}

TEST_F(Avoidance, AnObstacleTooCloseIsEvadedTheClearestWay)
{
  // 10.6 from the obstacle, below a fifth of its clearance. Eight ways round
  // the aim, from straight up turning toward the left: the clearance grows
  // over the first three (53.7, 56.9, 58.2) and falls after, and of that run
  // of ever clearer ways the middle one wins, up and to the left.
  MoveEntity(obstacle, Vector3(5, 0, 20));
  std::srand(SeedDrawing(451, 0));
  EXPECT_FALSE(ShipAI::PlanAvoidance(ship, 0));
  const NavTarget& t = Entity(ship).target;
  EXPECT_EQ(t.mode, 2);
  EXPECT_NEAR(t.waypoint.x.Value(), -707.107f, 1e-2f);
  EXPECT_NEAR(t.waypoint.y.Value(), 707.107f, 1e-2f);
  EXPECT_NEAR(t.waypoint.z.Value(), 1, 1e-2f);
  EXPECT_GE(t.timer, 60);
  EXPECT_LE(t.timer, 120);
  EXPECT_EQ(t.turnBias, 200);
  EXPECT_FALSE(t.useOffset);

  // An aim that does not close in on the obstacle needs no evasion.
  Entity(ship).target.Clear();
  EXPECT_FALSE(ShipAI::TryEvade(ship, Vector3(0, 180, 0), 10.6f));
  EXPECT_EQ(Entity(ship).target.mode, 0);
}

TEST_F(Avoidance, AThinkingShipSteersForTheAvoidancePoint)
{
  MoveEntity(obstacle, Vector3(30, 0, 100));
  // Wandering toward the aim straight ahead.
  Entity(ship).target.timer = 100;
  Entity(ship).target.waypoint = World(0, 0, 1000);
  std::srand(SeedDrawing(201, 25, false));
  ShipAI::Think(ship);
  // The side step lies left of the nose: the ship turns left.
  const float yaw = WrapAngle(ObjectAngles(Entity(ship).objectId).y);
  EXPECT_GT(yaw, 350);
  EXPECT_LT(yaw, 360);
}

TEST_F(Avoidance, NothingIsAvoidedOnTheFinalApproach)
{
  MoveEntity(obstacle, Vector3(30, 0, 100));
  Entity(ship).target.mode = 4;
  g_SpaceState.entities.avoidancePoint = Vector3(1, 2, 3);
  std::srand(SeedDrawing(201, 25, false));
  ShipAI::Think(ship);
  EXPECT_EQ(Entity(ship).target.mode, 4);
  EXPECT_EQ(g_SpaceState.entities.avoidancePoint, Vector3(1, 2, 3));
  // The aim straight ahead holds the nose where it is.
  EXPECT_NEAR(WrapAngle(ObjectAngles(Entity(ship).objectId).y), 0, 1e-3f);
}

}  // namespace
