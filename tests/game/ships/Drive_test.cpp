// The Orvane drive: the mass-lock factor and the gravity well by position,
// the drive's refusals and their messages, and the navigation points of a
// body's children as the player enters and leaves its well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SpaceTest.h"
#include "game/objects/JumpDrive.h"
#include "game/ships/Drive.h"

namespace {

using tyn_test::SpaceTest;

// The Sun's diameter 1392700 km and Earth's 12742 km give these radii.
constexpr float kSolLock = 0.83562f;
constexpr float kEarthLock = 0.0076452f;
constexpr float kEarthWell = 12.742f;
// Earth 148.36 Gm from the Sun, in thousands of scene units.
constexpr double kEarthX = 14836000;
// A spawn group 30 Gm from the Sun, 500 scene units into its thousand, with
// the smallest lock radius: 0.00001, that is 10 in the fine distance.
constexpr double kGroupX = 3000000;

class Drive : public SpaceTest {
 protected:
  // A navigation point of the kind for the body at (x, 0, z) thousands.
  static int32_t AddNavPoint(int32_t kind, int32_t body, double x, double z, float lock, float well)
  {
    NavPoint point(kind, body);
    point.position.x.high = x;
    point.position.z.high = z;
    point.massLockRadius = lock;
    point.wellRadius = well;
    g_Universe.navPoints.push_back(point);
    return int32_t(g_Universe.navPoints.size()) - 1;
  }
  // The Sun's point at the origin, Earth's and a spawn group's.
  static void AddMasses()
  {
    AddNavPoint(1, 0, 0, 0, kSolLock, 0);
    AddNavPoint(1, 3, kEarthX, 0, kEarthLock, kEarthWell);
    const int32_t group = AddNavPoint(2, 4, kGroupX, 0, 0.00001f, 0.01f);
    g_Universe.navPoints[group].position.x.low = 500;
  }
  // Entity index at (x, 0, z) thousands plus the remainder along x.
  static void PlaceAt(int32_t index, double x, double z = 0, float lowX = 0)
  {
    SpaceObject& object = Entity(index);
    object.position = BigPosition();
    object.position.x.high = x;
    object.position.x.low = lowX;
    object.position.z.high = z;
  }
  // The masses, the player's ship and an AI ship; the player's or the AI
  // ship at the place. Answers the ship's index.
  static int32_t SetUpCase(bool player, double x, double z, float lowX)
  {
    g_Game = Game();
    g_Universe.navPoints.clear();
    AddMasses();
    const int32_t playerShip = AddEntity(kKindFighter, Vector3());
    const int32_t ai = AddEntity(kKindFighter, Vector3());
    const int32_t index = player ? playerShip : ai;
    PlaceAt(index, x, z, lowX);
    return index;
  }
  static std::vector<int32_t> Messages()
  {
    std::vector<int32_t> codes;
    for (const MessageEntry& entry : g_HudState.messages.entries) {
      EXPECT_EQ(entry.timer, 300);
      codes.push_back(entry.code);
    }
    return codes;
  }
};

TEST_F(Drive, TheMassLockFactorFollowsTheDistanceToTheNearestMass)
{
  struct Case {
    const char* where;
    double x, z;  // thousands
    float lowX;
    bool player;
    float factor, tolerance;
    int32_t well;
  } cases[] = {
      // 70 Gm from the Sun and 40 from the group: the margin 40 - 0.00001 is
      // 10 or more.
      {"between the Sun and Earth", 7000000, 0, 0, true, 3999999, 1, 0},
      // 5 Gm from Earth: (5000000 - 7645.2) x 0.1, inside Earth's well.
      {"5 Gm from Earth", kEarthX + 500000, 0, 0, true, 499235.48f, 0.1f, 1},
      {"5 Gm from Earth on two axes", kEarthX + 300000, 400000, 0, true, 499235.48f, 0.1f, 1},
      {"an AI ship 5 Gm from Earth", kEarthX + 500000, 0, 0, false, 499235.48f, 0.1f, 1},
      // 15000 - 7645.2 = 7354.8, times 0.1.
      {"just outside Earth's mass lock", kEarthX + 1500, 0, 0, true, 735.48f, 0.01f, 1},
      // 1500 scene units from the group: (15 - 10) x 0.1; 2000: exactly 1.
      {"half a unit outside the group's lock", kGroupX + 2, 0, 0, true, 0.5f, 0.0001f, 0},
      {"at the group's lock radius", kGroupX + 2, 0, 500, true, 1, 0, 0},
      {"a unit outside the group's lock", kGroupX + 3, 0, 500, true, 2, 0.0001f, 0},
      {"inside Earth's mass lock", kEarthX + 500, 0, 0, true, 0, 0, 1},
      {"at the Sun", 0, 0, 0, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int32_t index = SetUpCase(c.player, c.x, c.z, c.lowX);
    g_CameraState.focusGravityWell = 7;
    Entity(index).gravityWell = 7;
    EXPECT_NEAR(MassLockFactor(index), c.factor, c.tolerance);
    EXPECT_EQ(Entity(index).gravityWell, c.well);
    EXPECT_EQ(g_CameraState.focusGravityWell, c.player ? c.well : 7);
  }
}

TEST_F(Drive, WithoutNavigationPointsNothingLocks)
{
  const int32_t ship = AddEntity(kKindFighter, Vector3());
  EXPECT_FLOAT_EQ(MassLockFactor(ship), 100000000);
  EXPECT_EQ(Entity(ship).gravityWell, 0);
}

TEST_F(Drive, EngagingNeedsHalfThrottleAClearRadarAndAFactorAboveOne)
{
  struct Case {
    const char* what;
    bool player;
    float throttle;
    int32_t radarStatus;
    double x;
    float lowX;
    int32_t state;
    float multiplier, tolerance, speed;
    std::vector<int32_t> messages;
  } cases[] = {
      {"half throttle far from every mass", true, 50, 2, 7000000, 0, 1, 3999999, 1, 0.1f, {}},
      {"throttle just below half", true, 49.9f, 2, 7000000, 0, 0, 1, 0, 3, {1}},
      {"an object within 2200", true, 100, 1, 7000000, 0, 0, 1, 0, 3, {2}},
      {"a hostile on the radar", true, 100, 0, 7000000, 0, 0, 1, 0, 3, {2}},
      {"inside a mass lock", true, 100, 2, kEarthX + 500, 0, 0, 1, 0, 3, {2}},
      {"a factor below 1", true, 100, 2, kGroupX + 2, 0, 0, 1, 0, 3, {2}},
      {"a factor of exactly 1", true, 100, 2, kGroupX + 2, 500, 0, 1, 0, 3, {2}},
      // A factor of 10 or less keeps the ship's speed.
      {"a factor of 2", true, 100, 2, kGroupX + 3, 500, 1, 2, 0.0001f, 3, {}},
      {"near a mass", true, 100, 2, kEarthX + 1500, 0, 1, 735.48f, 0.01f, 0.1f, {}},
      {"an AI ship below half throttle", false, 49.9f, 2, 7000000, 0, 0, 1, 0, 3, {}},
      {"an AI ship whatever the radar", false, 50, 0, 7000000, 0, 1, 3999999, 1, 0.1f, {}},
      {"an AI ship inside a mass lock", false, 100, 2, kEarthX + 500, 0, 0, 1, 0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t index = SetUpCase(c.player, c.x, 0, c.lowX);
    SpaceObject& ship = Entity(index);
    ship.throttle = c.throttle;
    ship.speed = 3;
    g_SpaceState.radar.driveStatus = c.radarStatus;
    JumpDrive::Engage(index);
    EXPECT_EQ(ship.driveState, c.state);
    EXPECT_NEAR(ship.driveMultiplier, c.multiplier, c.tolerance);
    EXPECT_FLOAT_EQ(ship.speed, c.speed);
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(Drive, AnEngagedDriveTogglesOffAndARefusalIsQueuedOnce)
{
  AddMasses();
  const int32_t player = AddEntity(kKindFighter, Vector3());
  PlaceAt(player, 7000000);
  SpaceObject& ship = Entity(player);
  ship.throttle = 100;
  g_SpaceState.radar.driveStatus = 2;
  JumpDrive::Engage(player);
  ASSERT_EQ(ship.driveState, 1);
  JumpDrive::Engage(player);
  EXPECT_EQ(ship.driveState, 0);
  EXPECT_FLOAT_EQ(ship.driveMultiplier, 1);

  g_SpaceState.radar.driveStatus = 1;
  JumpDrive::Engage(player);
  JumpDrive::Engage(player);
  EXPECT_EQ(Messages(), std::vector<int32_t>({2}));
}

// The first bodies of the Solar System, as the build makes them.
void AddBodies()
{
  struct Row {
    const char* name;
    int32_t kind;
    float diameter;
    int32_t parent;
  } rows[] = {{"Sol", 2, 1392700, 0},     {"Mercury", 3, 4879, 0},      {"Venus", 3, 12104, 0},
              {"Earth", 3, 12742, 0},     {"Earth Orbital", 5, 500, 3}, {"Moon", 4, 3474, 3},
              {"Moon Orbital", 5, 500, 5}};
  for (const Row& row : rows) {
    SolarBody body(row.kind, row.diameter);
    body.name = row.name;
    body.parent = row.parent;
    g_Universe.bodies.push_back(body);
  }
}

TEST_F(Drive, ABodysChildrenJoinAroundItAsThePlayerEntersItsWell)
{
  AddBodies();
  const int32_t sol = AddNavPoint(1, 0, 0, 0, kSolLock, 0);
  const int32_t mercury = AddNavPoint(1, 1, 5000000, 0, 0.0029274f, 4.879f);
  const int32_t earth = AddNavPoint(1, 3, kEarthX, 0, kEarthLock, kEarthWell);
  const int32_t player = AddEntity(kKindFighter, Vector3());
  PlaceAt(player, 7000000);
  EXPECT_TRUE(g_Universe.PlayerInWell(sol));  // no well radius: always
  EXPECT_FALSE(g_Universe.PlayerInWell(earth));

  PlaceAt(player, kEarthX + 1274000);  // 12.74 from Earth
  EXPECT_TRUE(g_Universe.PlayerInWell(earth));
  MassLockFactor(player);
  EXPECT_EQ(Entity(player).gravityWell, earth);
  EXPECT_EQ(g_CameraState.focusGravityWell, earth);

  g_Universe.AddChildNavPoints(earth);
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  ASSERT_EQ(points.size(), 5u);
  EXPECT_TRUE(points[earth].childrenLoaded);
  struct Child {
    const char* name;
    int32_t kind, body, parent;
  } children[] = {{"Earth Orbital", 2, 4, earth}, {"Moon", 1, 5, earth}};
  for (int i = 0; i < 2; ++i) {
    const NavPoint& point = points[3 + i];
    EXPECT_EQ(point.name, children[i].name);
    EXPECT_EQ(point.kind, children[i].kind);
    EXPECT_EQ(point.bodyIndex, children[i].body);
    EXPECT_EQ(point.parentNav, children[i].parent) << children[i].name;
    EXPECT_EQ(point.persistence, 0);
  }
  // The Moon's own station belongs to the Moon's point.
  g_Universe.AddChildNavPoints(4);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[5].name, "Moon Orbital");
  EXPECT_EQ(points[5].parentNav, 4);
  EXPECT_TRUE(points[4].childrenLoaded);

  // A body without children clears the flag; the Sun's point adds nothing
  // and keeps it.
  g_Universe.navPoints[mercury].childrenLoaded = true;
  g_Universe.AddChildNavPoints(mercury);
  EXPECT_FALSE(points[mercury].childrenLoaded);
  g_Universe.navPoints[sol].childrenLoaded = true;
  g_Universe.AddChildNavPoints(sol);
  EXPECT_TRUE(points[sol].childrenLoaded);
  EXPECT_EQ(points.size(), 6u);

  PlaceAt(player, 7000000);
  EXPECT_FALSE(g_Universe.PlayerInWell(earth));
  MassLockFactor(player);
  EXPECT_EQ(Entity(player).gravityWell, sol);
  EXPECT_EQ(g_CameraState.focusGravityWell, sol);
}

}  // namespace
