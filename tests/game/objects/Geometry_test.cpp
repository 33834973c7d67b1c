// The geometry that flight, AI and combat share: angle wrapping, approach
// and difference, the quaternion turn about an object's own axis,
// directions in an object's frame, distances, gaps and relations.
#include <set>

#include "game/objects/Geometry.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

// The fixture sets up unit boxes in a space with assets loaded, so the object tests can read
// positions, angles and quaternions back from the engine. The angle and random tests touch no
// object and use plain TEST. The relation test builds bare entity records instead of boxes. Tests
// that make objects end with ExpectNoReports, which fails them if anything was reported on the
// way.
class GeometryTest : public AssetSpaceTest {
 protected:
  // A box at the point, turned to the angles.
  static uint32_t Box(float x, float y, float z, float ax = 0, float ay = 0, float az = 0)
  {
    const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectBox(id, 1, 1, 1);
    TYN::SetObjectPosition(id, x, y, z);
    TYN::SetObjectRotation(id, ax, ay, az);
    return id;
  }
};

TEST(Angles, WrapApproachAndDifference)
{
  struct Wrap {
    float angle, wrapped;
  };
  // Whole turns are added or removed until the angle lies in 0 to 360 with both ends allowed: 720
  // stops at 360, -360 stops at 0, and -725 gains three turns to reach 355.
  for (const Wrap& c : {Wrap{-10, 350}, Wrap{370, 10}, Wrap{360, 360}, Wrap{0, 0}, Wrap{720, 360},
                        Wrap{-360, 0}, Wrap{-725, 355}}) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(WrapAngle(c.angle), c.wrapped);
  }

  struct Approach {
    float current, target, divisor, result;
  };
  // The step is the shorter difference over the divisor, wrapped afterwards: from 15 to 90 by 6 it
  // is 75 / 6 = 12.5, giving 27.5. Inputs out of range wrap first, so -30 counts as 330 and a
  // third of the 60 to 30 lands on 350.
  const Approach approaches[] = {
      {0, 90, 6, 15},   {15, 90, 6, 27.5f},  {350, 10, 2, 360},      {10, 350, 2, 0},
      {90, 90, 4, 90},  {-30, 30, 3, 350},   {0, 180, 6, 30},        {0, 181, 1, 181},
      {720, 45, 1, 45}, {200, -170, 2, 195}, {359, 1, 1, 361 - 360},
  };
  for (const Approach& c : approaches) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_FLOAT_EQ(ApproachAngle(c.current, c.target, c.divisor), c.result);
  }

  struct Difference {
    float a, b, result;
  };
  // The result is a - b taken the short way round. Exactly opposite angles may give either sign:
  // 180 - 0 stays 180, while 270 - 90 comes out as -180.
  const Difference differences[] = {
      {10, 350, 20}, {350, 10, -20}, {170, 190, -20}, {190, 170, 20},
      {90, 45, 45},  {180, 0, 180},  {0, 180, -180},  {270, 90, -180},
  };
  for (const Difference& c : differences) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    EXPECT_FLOAT_EQ(AngleDifference(c.a, c.b), c.result);
  }
}

TEST_F(GeometryTest, RotateObjectLocalTurnsAboutTheObjectsOwnAxes)
{
  const uint32_t id = Box(0, 0, 0);
  RotateObjectLocal(id, 90, 0, 1, 0);
  EXPECT_NEAR(TYN::GetObjectQuatW(id), 0.7071068f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatX(id), 0, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatY(id), 0.7071068f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatZ(id), 0, 1e-6);
  // A quarter turn about the turned X axis.
  RotateObjectLocal(id, 90, 1, 0, 0);
  // The sign of Z tells the two orders apart: a turn about the world's X axis would give the same
  // W, X and Y but a Z of +0.5.
  EXPECT_NEAR(TYN::GetObjectQuatW(id), 0.5f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatX(id), 0.5f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatY(id), 0.5f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatZ(id), -0.5f, 1e-6);
  // Turning back about the same axis undoes it.
  RotateObjectLocal(id, -90, 1, 0, 0);
  EXPECT_NEAR(TYN::GetObjectQuatW(id), 0.7071068f, 1e-6);
  EXPECT_NEAR(TYN::GetObjectQuatY(id), 0.7071068f, 1e-6);
  ExpectNoReports();
}

TEST_F(GeometryTest, DirectionBetweenObjectsIsInTheFirstObjectsFrame)
{
  struct Case {
    Vector3 angles;  // of the first object, at the origin
    Vector3 want;    // toward the second, at (1, 2, 3)
  };
  // Unturned, the result is the first position minus the second, so its signs are opposite to the
  // way from first to second. The turns change the components but not the length, the root of 14.
  const Case cases[] = {
      {Vector3(0, 0, 0), Vector3(-1, -2, -3)},
      {Vector3(0, 90, 0), Vector3(3, -2, -1)},
      {Vector3(60, 0, 0), Vector3(-1, -3.5980762f, 0.2320508f)},
  };
  const uint32_t to = Box(1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << " " << c.angles.y);
    const uint32_t from = Box(0, 0, 0, c.angles.x, c.angles.y, c.angles.z);
    const Vector3 d = DirectionBetweenObjects(from, to);
    EXPECT_NEAR(d.x, c.want.x, 1e-4);
    EXPECT_NEAR(d.y, c.want.y, 1e-4);
    EXPECT_NEAR(d.z, c.want.z, 1e-4);
  }
  ExpectNoReports();
}

TEST_F(GeometryTest, DistancesGapsAndClearances)
{
  const uint32_t a = Box(0, 0, 0, 30, 40, 0);
  const uint32_t b = Box(3, 4, 0);
  EXPECT_FLOAT_EQ(ObjectDistance(a, b), 5);
  EXPECT_FLOAT_EQ(ObjectDistance(b, a), 5);
  EXPECT_FLOAT_EQ(ObjectDistanceToPoint(b, 3, 4, -12), 12);
  // Swapping the radii leaves the gap at 3, which is 2 less than the distance of 5.
  EXPECT_FLOAT_EQ(ObjectGap(a, 2, b, 4), 3);
  EXPECT_FLOAT_EQ(ObjectGap(a, 4, b, 2), 3);
  EXPECT_EQ(ObjectPosition(b).y, 4);
  EXPECT_NEAR(ObjectAngles(a).x, 30, 1e-3);
  EXPECT_NEAR(ObjectAngles(a).y, 40, 1e-3);

  // The clearance of a point among the nearby objects: the smallest gap,
  // each object counting half its radius.
  std::vector<SpaceObject>& objects = Entities();
  objects.resize(3);
  objects[1].objectId = Box(10, 0, 0);
  objects[1].radius = 4;
  objects[2].objectId = Box(0, 5, 0);
  objects[2].radius = 2;
  // With an empty nearby list the result is this large value, however close other entities are.
  EXPECT_FLOAT_EQ(NearbyClearance(objects[0], 0, 0, 0), 999999);
  objects[0].nearby = {1, 2};
  EXPECT_FLOAT_EQ(NearbyClearance(objects[0], 0, 0, 0), 4);
  // The point is 1 from the first object, whose half radius is 2, so the clearance is negative
  // inside that margin.
  EXPECT_FLOAT_EQ(NearbyClearance(objects[0], 10, 1, 0), -1);
  ExpectNoReports();
}

TEST_F(GeometryTest, RelationsComeFromTheFactions)
{
  struct Case {
    int32_t a, b, relation;
  };
  // Faction 0 is tested before equality: 0 with 0 gives 1, whereas two equal factions other than 0
  // give 2 and two different ones 3.
  const Case cases[] = {{0, 1, 1}, {2, 0, 1}, {0, 0, 1}, {1, 1, 2}, {3, 3, 2}, {1, 2, 3}, {2, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    Entities().assign(2, SpaceObject());
    Entities()[0].faction = c.a;
    Entities()[1].faction = c.b;
    EXPECT_EQ(RelationBetween(0, 1), c.relation);
  }
}

TEST(RandomIntInRange, DrawsEveryValueOfTheRange)
{
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    const float v = RandomIntInRange(3, 5);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<float>{3, 4, 5}));
  EXPECT_EQ(RandomIntInRange(-4, -4), -4);
}

}  // namespace
