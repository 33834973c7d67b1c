// Collisions of the grid's pairs: the mover swept against its obstacle and
// put back where it slid, damaged by how far and sparked; which of the two
// moves; a ship that meets two obstacles in one frame; dead movers.
#include <gtest/gtest.h>

#include "game/combat/Collisions.h"
#include "game/combat/CombatTest.h"

namespace {

using tyn_test::CombatTest;

class Collisions_ : public CombatTest {
 protected:
  void SetUp() override
  {
    CombatTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Spawn(kKindFighter, Vector3(0, 0, -5000), 1);  // the player
  }
  // Entity i moved this frame from the point to the other.
  static void Moved(int32_t i, const Vector3& from, const Vector3& to)
  {
    Ship(i).enginePos = from;
    Ship(i).position = World(to);
    TYN::SetObjectPosition(Ship(i).objectId, to.x, to.y, to.z);
  }
  static void Pair(int32_t a, int32_t b) { g_Game.grid.pairs.push_back({a, b}); }
  static Vector3 Position(int32_t i)
  {
    const BigPosition& p = Ship(i).position;
    return Vector3(p.x.Value(), p.y.Value(), p.z.Value());
  }
  static void ExpectNear(const Vector3& expected, const Vector3& actual)
  {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
    EXPECT_NEAR(expected.z, actual.z, 1e-3f);
  }
};

TEST_F(Collisions_, AMoverSlidesAlongItsObstacleAndIsPushedBack)
{
  // A shuttle (collision sphere 0.25 x 3) flies into a cruiser (a box of 20
  // at the origin, its face at z -10): it rests 0.75 before the face, its
  // motion along the face kept, and loses the distance it was pushed back.
  struct Case {
    const char* what;
    Vector3 from, to, rest;
  } cases[] = {
      {"head on", Vector3(0, 0, -20), Vector3(0, 0, -9), Vector3(0, 0, -10.75f)},
      {"at a slant", Vector3(-5, 0, -20), Vector3(0, 0, -9), Vector3(0, 0, -10.75f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int32_t cruiser = Spawn(kKindCruiser, Vector3(), 2);
    const int32_t shuttle = Spawn(kKindShuttle, c.to, 2);
    Moved(shuttle, c.from, c.to);
    Pair(cruiser, shuttle);
    Collisions::Resolve();
    ExpectNear(c.rest, Position(shuttle));
    EXPECT_NEAR(Ship(shuttle).shield, 100 - 1.75f, 1e-3f);
    EXPECT_EQ(Ship(shuttle).shieldDelay, 300);
    EXPECT_FLOAT_EQ(Ship(cruiser).shield, 100);
    ExpectNear(Vector3(), Position(cruiser));
    // One spark at the slide point, and the lists are emptied.
    ASSERT_EQ(g_Game.flashes.items.size(), 1u);
    const Flash& spark = g_Game.flashes.items[0];
    EXPECT_EQ(spark.life, 50);
    EXPECT_FLOAT_EQ(spark.speed, 0.025f);
    ExpectNear(c.rest, ObjectPosition(spark.objectId));
    EXPECT_TRUE(g_Game.grid.pairs.empty());
    EXPECT_TRUE(g_Game.grid.slideHits.empty());
    EXPECT_FALSE(CollisionOn(Ship(cruiser).objectId));
    ExpectNoReports();
  }
}

TEST_F(Collisions_, TheSmallerMovesAndOfEqualsTheFirst)
{
  struct Case {
    const char* what;
    int32_t kindA, kindB;
    bool aMoves;
  } cases[] = {
      {"the first smaller", kKindShuttle, kKindFighter, true},
      {"the second smaller", kKindFighter, kKindShuttle, false},
      {"equal", kKindFighter, kKindFighter, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Both moved 4 into each other from 10 apart.
    const int32_t a = Spawn(c.kindA, Vector3(0, 0, -1));
    const int32_t b = Spawn(c.kindB, Vector3(0, 0, 1));
    Moved(a, Vector3(0, 0, -5), Vector3(0, 0, -1));
    Moved(b, Vector3(0, 0, 5), Vector3(0, 0, 1));
    Pair(a, b);
    Collisions::Resolve();
    EXPECT_EQ(Position(a).z != -1, c.aMoves);
    EXPECT_EQ(Position(b).z != 1, !c.aMoves);
  }
}

TEST_F(Collisions_, AShipMeetingTwoObstaclesDiesOnce)
{
  // Two cruisers in one place; the shuttle's first collision destroys it.
  const int32_t first = Spawn(kKindCruiser, Vector3(), 2);
  const int32_t second = Spawn(kKindCruiser, Vector3(), 2);
  const int32_t shuttle = Spawn(kKindShuttle, Vector3(0, 0, -9), 2);
  Moved(shuttle, Vector3(0, 0, -20), Vector3(0, 0, -9));
  Ship(shuttle).shield = 1;
  Pair(first, shuttle);
  Pair(second, shuttle);
  Collisions::Resolve();
  EXPECT_FALSE(Ship(shuttle).alive);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>{shuttle});
  // One spark and one burst of 100.
  EXPECT_EQ(g_Game.flashes.items.size(), 101u);
  EXPECT_TRUE(g_Game.grid.slideHits.empty());
}

TEST_F(Collisions_, ADeadMoverIsNotSwept)
{
  const int32_t cruiser = Spawn(kKindCruiser, Vector3(), 2);
  const int32_t shuttle = Spawn(kKindShuttle, Vector3(0, 0, -9), 2);
  Moved(shuttle, Vector3(0, 0, -20), Vector3(0, 0, -9));
  Ship(shuttle).Remove(shuttle);
  Pair(cruiser, shuttle);
  Collisions::Resolve();
  ExpectNear(Vector3(0, 0, -9), Position(shuttle));
  EXPECT_TRUE(g_Game.flashes.items.empty());
  EXPECT_TRUE(g_Game.grid.pairs.empty());
}

}  // namespace
