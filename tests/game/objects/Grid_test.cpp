// The spatial grid: the sectors an object's cube covers, the collision pairs
// and nearby lists of objects that share a sector, the frame-parity pruning,
// and finding sectors as a search from the front of the key list would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SpaceTest.h"

namespace {

using tyn_test::SpaceTest;

class Grid : public SpaceTest {
 protected:
  static SpatialGrid& TheGrid() { return g_SpaceState.grid; }

  static std::vector<std::vector<double>> Keys()
  {
    std::vector<std::vector<double>> keys;
    for (const PositionKey& key : TheGrid().keys) keys.push_back({key.x, key.y, key.z});
    return keys;
  }

  // The first key equal to (x, y, z), searched from the front.
  static int32_t SearchKeys(const PositionKey& key)
  {
    const std::vector<PositionKey>& keys = TheGrid().keys;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].x == key.x && keys[i].y == key.y && keys[i].z == key.z) return int32_t(i);
    return -1;
  }

  static std::vector<std::vector<int32_t>> Pairs()
  {
    std::vector<std::vector<int32_t>> pairs;
    for (const GridPair& pair : TheGrid().pairs) pairs.push_back({pair.a, pair.b});
    return pairs;
  }
};

TEST_F(Grid, AnObjectRegistersInEverySectorItsCubeTouches)
{
  struct Case {
    const char* what;
    Vector3 at;
    float radius;
    std::vector<std::vector<double>> keys;  // in the order z, y, x
  } cases[] = {
      {"inside one sector", Vector3(1500, 2500, 500), 10, {{1, 2, 0}}},
      {"across a corner",
       Vector3(1000, 1000, 1000),
       10,
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
      {"below zero", Vector3(-5, 0, 500), 1, {{-1, -1, 0}, {-1, 0, 0}}},
      {"an asteroid of 1100", Vector3(500, 500, 500), 1100, {}},
  };
  for (double z = -1; z <= 1; ++z)
    for (double y = -1; y <= 1; ++y)
      for (double x = -1; x <= 1; ++x) cases[3].keys.push_back({x, y, z});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game = Game();
    const int32_t index = AddEntity(kKindAsteroid, c.at, c.radius);
    TheGrid().Insert(index, 1);
    EXPECT_EQ(Keys(), c.keys);
    ASSERT_EQ(TheGrid().cells.size(), c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const GridCell& cell = TheGrid().cells[i];
      EXPECT_EQ(cell.indices, std::vector<int32_t>({index}));
      EXPECT_EQ(cell.tags, std::vector<uint8_t>({1}));
      EXPECT_EQ(TheGrid().FindCell(c.keys[i][0], c.keys[i][1], c.keys[i][2]), int32_t(i));
    }
    // A second registration retags instead of adding.
    TheGrid().Insert(index, 0);
    EXPECT_EQ(TheGrid().cells.size(), c.keys.size());
    EXPECT_EQ(TheGrid().cells[0].tags, std::vector<uint8_t>({0}));
  }
  EXPECT_EQ(TheGrid().FindCell(7, 7, 7), -1);
}

TEST_F(Grid, ShipsCloserThanTheLargerRadiusPairOnceAFrame)
{
  // The three share the eight sectors around (1, 1, 1) thousands.
  const int32_t asteroid = AddEntity(kKindAsteroid, Vector3(1000, 1000, 1000), 30);
  const int32_t ship = AddEntity(kKindFighter, Vector3(1005, 1000, 1000), 20);
  const int32_t other = AddEntity(kKindCruiser, Vector3(1000, 1040, 1000), 10);
  struct Case {
    const char* what;
    float asteroidRadius;
    std::vector<int32_t> order;
    std::vector<std::vector<int32_t>> pairs;
  } cases[] = {
      // A non-ship never starts a pair; the ships 40.3 apart are too far.
      {"the asteroid last", 30, {ship, other, asteroid}, {}},
      {"the asteroid first", 30, {asteroid, ship, other}, {{ship, asteroid}}},
      // The cruiser is 40 from the asteroid.
      {"a larger asteroid first", 45, {asteroid, ship, other}, {{ship, asteroid}, {other, asteroid}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Entity(asteroid).radius = c.asteroidRadius;
    TheGrid() = SpatialGrid();
    for (int32_t i : c.order) TheGrid().Insert(i, 0);
    EXPECT_EQ(Pairs(), c.pairs);
  }
}

TEST_F(Grid, TheNearbyListKeepsTheNearestInFront)
{
  const int32_t ship = AddEntity(kKindFighter, Vector3(500, 500, 500), 10);
  const int32_t farther = AddEntity(kKindAsteroid, Vector3(515, 500, 500), 10);  // gap 15 - 5
  const int32_t nearer = AddEntity(kKindAsteroid, Vector3(508, 500, 500), 10);   // gap 8 - 5
  const int32_t beyond = AddEntity(kKindFighter, Vector3(525, 500, 500), 10);    // 25: beyond 2 x 10
  const int32_t dead = AddEntity(kKindAsteroid, Vector3(501, 500, 500), 10);
  for (int32_t i : {ship, farther, nearer, beyond, dead}) TheGrid().Insert(i, 0);
  Entity(dead).alive = false;
  // A later frame: the ship meets the others already in its sector.
  TheGrid().Insert(ship, 1);
  EXPECT_EQ(Entity(ship).nearby, std::vector<int32_t>({nearer, farther}));
  EXPECT_FLOAT_EQ(Entity(ship).nearestDistance, 3);
  // Only ships keep the list: the asteroids' stay empty.
  EXPECT_TRUE(Entity(farther).nearby.empty());
  // The second ship met the asteroids 10 and 17 away from it.
  EXPECT_EQ(Entity(beyond).nearby, std::vector<int32_t>({farther, nearer}));

  // Appended after a nearer one, it stays behind; nothing twice.
  SpaceObject& object = Entity(ship);
  object.nearby.clear();
  object.nearestDistance = 9999999;
  for (int32_t j : {4, 2, 7, 2, 4}) object.AddNearby(j, float(j));
  EXPECT_EQ(object.nearby, std::vector<int32_t>({2, 4, 7}));
  EXPECT_FLOAT_EQ(object.nearestDistance, 2);
}

TEST_F(Grid, PruningDropsStaleMembersThenEmptySectors)
{
  const int32_t a = AddEntity(kKindFighter, Vector3(500, 500, 500), 10);
  const int32_t b = AddEntity(kKindFighter, Vector3(1500, 500, 500), 10);
  const int32_t c = AddEntity(kKindFighter, Vector3(2500, 500, 500), 10);
  for (int32_t i : {a, b, c}) TheGrid().Insert(i, 0);
  TheGrid().Prune(0);
  EXPECT_EQ(Keys(), (std::vector<std::vector<double>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));

  // The next frame b moved beside a, and c was not registered.
  MoveEntity(b, Vector3(600, 500, 500));
  TheGrid().Insert(a, 1);
  TheGrid().Insert(b, 1);
  TheGrid().Prune(1);
  EXPECT_EQ(Keys(), (std::vector<std::vector<double>>{{0, 0, 0}}));
  EXPECT_EQ(TheGrid().cells[0].indices, std::vector<int32_t>({a, b}));
  EXPECT_EQ(TheGrid().FindCell(0, 0, 0), 0);
  EXPECT_EQ(TheGrid().FindCell(1, 0, 0), -1);

  // Sectors added after the prune are found where a search finds them.
  TheGrid().Insert(c, 1);
  MoveEntity(b, Vector3(-2500, 500, 500));
  TheGrid().Insert(b, 1);
  TheGrid().Prune(1);
  EXPECT_EQ(Keys(), (std::vector<std::vector<double>>{{0, 0, 0}, {2, 0, 0}, {-3, 0, 0}}));
  for (const PositionKey& key : TheGrid().keys)
    EXPECT_EQ(TheGrid().FindCell(key.x, key.y, key.z), SearchKeys(key));
  // Both members of sector 0 are still there: b's stale entry is pruned
  // only in a frame of the other parity.
  EXPECT_EQ(TheGrid().cells[0].indices, std::vector<int32_t>({a, b}));
  TheGrid().Prune(0);
  EXPECT_TRUE(TheGrid().keys.empty());
  TheGrid().Prune(0);  // nothing to prune
}

TEST_F(Grid, KeysEmptiedElsewhereAreNotFound)
{
  const int32_t a = AddEntity(kKindFighter, Vector3(500, 500, 500), 10);
  TheGrid().Insert(a, 0);
  ASSERT_EQ(TheGrid().FindCell(0, 0, 0), 0);
  // As the restart empties the grid.
  TheGrid().keys.clear();
  TheGrid().cells.clear();
  EXPECT_EQ(TheGrid().FindCell(0, 0, 0), -1);
  MoveEntity(a, Vector3(1500, 500, 500));
  TheGrid().Insert(a, 0);
  EXPECT_EQ(TheGrid().FindCell(1, 0, 0), 0);
  EXPECT_EQ(TheGrid().FindCell(0, 0, 0), -1);
  EXPECT_EQ(TheGrid().FindCell(-0.0, 0, 0), -1);
  EXPECT_EQ(TheGrid().FindCell(1, -0.0, 0), 0);
}

}  // namespace
