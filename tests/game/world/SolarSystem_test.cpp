// The universe's build: the body table, the seven top-level navigation
// points with their radii, orbit placement, the marker, dust billboard and
// sun it makes, and a rebuild after the restart's release.
#include <cmath>

#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

double Thousands(const TwoPartScalar& s) { return s.high + s.low / 1000.0; }

class SolarSystemTest : public AssetSpaceTest {};

TEST_F(SolarSystemTest, BuildAppendsTheBodyTable)
{
  struct Row {
    const char* name;
    int32_t kind;
    float diameter;
    double distance;
    int32_t parent, surface, palette, objectKind;
    bool ring;
  };
  const Row rows[] = {
      {"Sol", 2, 1392700, 0, 0, 0, 0, 0, false},
      {"Mercury", 3, 4879, 65.06600189208984, 0, 1, 1, 0, false},
      {"Venus", 3, 12104, 108.30000305175781, 0, 1, 5, 0, false},
      {"Earth", 3, 12742, 148.36000061035156, 0, 1, 3, 0, false},
      {"Earth Orbital", 5, 500, 0.009999999776482582, 3, 0, 0, 5, false},
      {"Moon", 4, 3474, 0.3840000033378601, 3, 1, 1, 0, false},
      {"Moon Orbital", 5, 500, 0.009999999776482582, 5, 0, 0, 5, false},
      {"Mars", 3, 6779, 224.30999755859375, 0, 1, 4, 0, false},
      {"Phobos", 5, 1100, 0.006000000052154064, 7, 0, 0, 1, false},
      {"Deimos", 5, 620, 0.023000000044703484, 7, 0, 0, 1, false},
      {"Jupiter", 3, 139820, 741.030029296875, 0, 2, 6, 0, false},
      {"Io", 4, 3643, 0.42170000076293945, 10, 1, 5, 0, false},
      {"Europa", 4, 3643, 0.6709, 10, 1, 2, 0, false},
      {"Ganymede", 4, 5268, 1.069, 10, 1, 1, 0, false},
      {"Callisto", 4, 4821, 1.869, 10, 1, 1, 0, false},
      {"Ganymede Station", 5, 500, 0.009999999776482582, 13, 0, 0, 5, false},
      {"Saturn", 3, 116464, 1471.5, 0, 2, 6, 0, true},
  };
  g_Universe.Build(11, 9e6f);
  ASSERT_EQ(g_Universe.bodies.size(), 17u);
  EXPECT_EQ(g_Universe.seed, 11);
  for (size_t i = 0; i < 17; ++i) {
    const Row& row = rows[i];
    const SolarBody& body = g_Universe.bodies[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(body.name, row.name);
    EXPECT_EQ(body.kind, row.kind);
    EXPECT_EQ(body.diameter, row.diameter);
    EXPECT_EQ(body.orbitDistance, row.distance);
    EXPECT_EQ(body.orbitStep, i == 0 ? 0.0 : 0.10000000149011612);
    EXPECT_EQ(body.parent, row.parent);
    EXPECT_EQ(body.surface, row.surface);
    EXPECT_EQ(body.palette, row.palette);
    EXPECT_EQ(body.objectKind, row.objectKind);
    EXPECT_EQ(body.hasRing, row.ring);
    EXPECT_EQ(body.image, 0u);
    EXPECT_EQ(body.ringImage, 0u);
    // Only the sun has its object from the build; its size is its side.
    EXPECT_EQ(body.object != 0, i == 0);
    EXPECT_EQ(body.size, i == 0 ? 13927.0f : row.diameter);
    // The angle was drawn in whole degrees; the placed planets have taken
    // one step since.
    const double steps = row.parent == 0 && i > 0 ? 0.10000000149011612 : 0;
    const double degrees = (body.orbitAngle - steps) / 10000;
    EXPECT_GE(degrees, -1e-9);
    EXPECT_LE(degrees, 360);
    EXPECT_NEAR(degrees, std::round(degrees), 1e-9);
  }
  ExpectNoReports();
}

TEST_F(SolarSystemTest, BuildMakesTheSevenTopLevelPoints)
{
  struct Point {
    const char* name;
    int32_t body;
    int32_t persistence;
    float massLockRadius;
    float wellRadius;
    double orbit;  // Gm
  };
  const Point points[] = {
      {"Sol", 0, 2, 0.83562f, 0, 0},
      {"Mercury", 1, 1, 0.0029274f, 4.879f, 65.06600189208984},
      {"Venus", 2, 1, 0.0072624f, 12.104f, 108.30000305175781},
      {"Earth", 3, 1, 0.0076452f, 12.742f, 148.36000061035156},
      {"Mars", 7, 1, 0.0040674f, 6.779f, 224.30999755859375},
      {"Jupiter", 10, 1, 0.083892f, 139.82f, 741.030029296875},
      {"Saturn", 16, 1, 0.0698784f, 116.464f, 1471.5},
  };
  g_Universe.Build(11, 9e6f);
  ASSERT_EQ(g_Universe.navPoints.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    const Point& want = points[i];
    const NavPoint& point = g_Universe.navPoints[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(point.name, want.name);
    EXPECT_EQ(point.kind, 1);
    EXPECT_EQ(point.bodyIndex, want.body);
    EXPECT_EQ(point.persistence, want.persistence);
    EXPECT_FLOAT_EQ(point.massLockRadius, want.massLockRadius);
    EXPECT_FLOAT_EQ(point.wellRadius, want.wellRadius);
    EXPECT_EQ(point.scanRange, 0);
    EXPECT_EQ(point.trafficRadius, 0);
    EXPECT_EQ(point.parentNav, 0);
    EXPECT_EQ(point.state, 0);
    EXPECT_EQ(point.spawnedIndex, -1);
    EXPECT_FALSE(point.childrenLoaded);
    // On the orbit's circle in the plane of the sun, in thousands.
    const double x = Thousands(point.position.x);
    const double z = Thousands(point.position.z);
    EXPECT_NEAR(std::sqrt(x * x + z * z), want.orbit * 100000, 0.01);
    EXPECT_EQ(point.position.y.high, 0);
    EXPECT_EQ(point.position.y.low, 0);
  }
  ExpectNoReports();
}

TEST_F(SolarSystemTest, PointsTakeTheirRadiiFromTheirBodies)
{
  g_Universe.Build(11, 9e6f);
  struct Case {
    int32_t kind, body;
    const char* name;
    float massLockRadius, scanRange, wellRadius, trafficRadius;
  };
  const Case cases[] = {
      {1, 0, "Sol", 0.83562f, 0, 0, 0},         {1, 3, "Earth", 0.0076452f, 0, 12.742f, 0},
      {1, 5, "Moon", 0.0020844f, 3, 3.474f, 0}, {1, 8, "Phobos", 0.00066f, 0, 0, 0},
      {2, 4, "", 0.00001f, 1, 0.01f, 0.005f},   {1, 99, "", 0.00001f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const NavPoint point(c.kind, c.body);
    EXPECT_EQ(point.kind, c.kind);
    EXPECT_EQ(point.bodyIndex, c.body);
    EXPECT_EQ(point.name, c.name);
    EXPECT_FLOAT_EQ(point.massLockRadius, c.massLockRadius);
    EXPECT_FLOAT_EQ(point.scanRange, c.scanRange);
    EXPECT_FLOAT_EQ(point.wellRadius, c.wellRadius);
    EXPECT_FLOAT_EQ(point.trafficRadius, c.trafficRadius);
    EXPECT_EQ(point.persistence, 0);
    EXPECT_EQ(point.parentNav, 0);
  }
}

TEST_F(SolarSystemTest, PlacingABodyStepsItsOrbit)
{
  g_Universe.Build(11, 9e6f);
  SolarBody& earth = g_Universe.bodies[3];
  NavPoint& earthPoint = g_Universe.navPoints[3];

  // From angle 0 the first step is 0.00001 degrees.
  earth.orbitAngle = 0;
  earth.PlaceNavPoint(3);
  EXPECT_EQ(earth.orbitAngle, 0.10000000149011612);
  EXPECT_EQ(earthPoint.position.x.high, 14836000);
  EXPECT_NEAR(earthPoint.position.x.low, 61.035, 0.001);
  EXPECT_EQ(earthPoint.position.z.high, 2);
  EXPECT_NEAR(earthPoint.position.z.low, 589.3, 0.1);
  EXPECT_EQ(earthPoint.position.y.high, 0);

  // A step past the full turn wraps; a quarter turn puts the body on +z.
  earth.orbitAngle = 3599999.95;
  earth.PlaceNavPoint(3);
  EXPECT_NEAR(earth.orbitAngle, 0.05, 1e-6);
  earth.orbitAngle = 900000 - 0.10000000149011612;
  earth.PlaceNavPoint(3);
  EXPECT_NEAR(earth.orbitAngle, 900000, 1e-6);
  EXPECT_NEAR(Thousands(earthPoint.position.x), 0, 1e-5);
  EXPECT_EQ(earthPoint.position.z.high, 14836000);

  // A child point is placed around its parent's point: the Moon at a
  // quarter turn lies 38400 thousands beyond the Earth along z.
  NavPoint moonPoint(1, 5);
  moonPoint.parentNav = 3;
  g_Universe.navPoints.push_back(moonPoint);
  SolarBody& moon = g_Universe.bodies[5];
  moon.orbitAngle = 900000 - 0.10000000149011612;
  moon.PlaceNavPoint(7);
  const NavPoint& placed = g_Universe.navPoints[7];
  EXPECT_EQ(placed.position.z.high, 14836000 + 38400);
  EXPECT_NEAR(placed.position.z.low, 61.035 + 0.334, 0.001);
  EXPECT_NEAR(Thousands(placed.position.x), 0, 1e-5);

  // The sun never moves; an index without a point places nothing.
  SolarBody& sun = g_Universe.bodies[0];
  const double sunAngle = sun.orbitAngle;
  sun.PlaceNavPoint(0);
  EXPECT_EQ(sun.orbitAngle, sunAngle);
  EXPECT_EQ(g_Universe.navPoints[0].position.x.high, 0);
  EXPECT_EQ(g_Universe.navPoints[0].position.z.high, 0);
  earth.PlaceNavPoint(-1);
  earth.PlaceNavPoint(99);
  ExpectNoReports();
}

TEST_F(SolarSystemTest, BuildMakesTheMarkerTheDustBillboardAndTheSun)
{
  g_Universe.Build(11, 9e6f);

  TYN::cObject3D* marker = Object(g_Universe.navMarker);
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->GetSizeMaxX() - marker->GetSizeMinX(), 1);
  EXPECT_FLOAT_EQ(marker->GetSizeMaxY() - marker->GetSizeMinY(), 1);
  EXPECT_FALSE(marker->GetFlags() & TYN::cMeshOwner::kVisible);
  EXPECT_FALSE(marker->GetFlags() & TYN::cMeshOwner::kLit);
  EXPECT_FALSE(marker->GetFlags() & TYN::cObject3D::kCollision);

  TYN::cObject3D* dust = Object(g_Universe.dustBillboard);
  ASSERT_NE(dust, nullptr);
  EXPECT_FLOAT_EQ(dust->GetSizeMaxX() - dust->GetSizeMinX(), 0.01f);
  EXPECT_FALSE(dust->GetFlags() & TYN::cMeshOwner::kVisible);
  EXPECT_FALSE(dust->GetFlags() & TYN::cMeshOwner::kLit);
  EXPECT_EQ(dust->GetMesh(0)->GetImage(0), Image("explode"));
  EXPECT_EQ(dust->GetTransparency(), 2u);

  // The sun: a billboard of a hundredth of its diameter with the star
  // shader, lit by the far pass's sun direction rather than a light.
  const SolarBody& sun = g_Universe.bodies[0];
  TYN::cObject3D* billboard = Object(sun.object);
  ASSERT_NE(billboard, nullptr);
  EXPECT_FLOAT_EQ(billboard->GetSizeMaxX() - billboard->GetSizeMinX(), 13927);
  EXPECT_FLOAT_EQ(billboard->GetSizeMaxY() - billboard->GetSizeMinY(), 13927);
  EXPECT_EQ(billboard->GetMesh(0)->GetBaseShader(), Shader("star"));
  EXPECT_FALSE(billboard->GetFlags() & TYN::cMeshOwner::kLit);
  EXPECT_FALSE(billboard->GetFlags() & TYN::cObject3D::kCollision);
  EXPECT_FALSE(billboard->GetFlags() & TYN::cObject3D::kCastShadow);
  EXPECT_EQ(billboard->GetTransparency(), 2u);
  EXPECT_EQ(sun.extra, 0u);
  for (unsigned int id = 1; id <= 8; ++id) EXPECT_FALSE(TYN::GetPointLightExists(id));
  ExpectNoReports();
}

TEST_F(SolarSystemTest, WithoutTheSunLightTheSunHasAPointLight)
{
  g_Game.sunLight = false;
  TYN::CreatePointLight(1, 0, 0, 0, 5, 1, 1, 1);
  g_Universe.Build(11, 9e6f);
  const SolarBody& sun = g_Universe.bodies[0];
  ASSERT_EQ(sun.extra, 2u);
  const cPointLight* light = TYN::g_PointLights.GetItem(2);
  ASSERT_NE(light, nullptr);
  // Half the camera's far range, whatever the restart handed over.
  EXPECT_FLOAT_EQ(light->m_fRadius, 9999999.0f * 0.5f);
  EXPECT_FLOAT_EQ(light->m_fRed * 255, 128);
  EXPECT_FLOAT_EQ(light->m_fBlue * 255, 128);
  EXPECT_EQ(light->m_fX, 0);

  // With every light taken the sun goes without.
  g_Universe = SolarSystem();
  for (unsigned int id = 3; id <= 8; ++id) TYN::CreatePointLight(id, 0, 0, 0, 5, 1, 1, 1);
  g_Universe.Build(11, 9e6f);
  EXPECT_EQ(g_Universe.bodies[0].extra, 0u);
  ExpectNoReports();
}

TEST_F(SolarSystemTest, ARebuildAfterTheReleaseKeepsItsObjectsAndSeeds)
{
  g_Universe.Build(11, 9e6f);
  const uint32_t marker = g_Universe.navMarker;
  const uint32_t dust = g_Universe.dustBillboard;
  const size_t objects = ObjectCount();
  std::vector<int32_t> first, seeds;
  for (const SolarBody& body : g_Universe.bodies) first.push_back(body.seed);

  for (int round = 0; round < 2; ++round) {
    // As the restart does: every point released, both lists emptied.
    for (size_t n = 0; n < g_Universe.navPoints.size(); ++n) g_Universe.navPoints[n].Release(int32_t(n));
    EXPECT_FALSE(TYN::GetObjectExists(g_Universe.bodies[0].object));
    g_Universe.navPoints.clear();
    g_Universe.bodies.clear();
    g_Universe.Build(11, 9e6f);
    EXPECT_EQ(g_Universe.navMarker, marker);
    EXPECT_EQ(g_Universe.dustBillboard, dust);
    EXPECT_EQ(ObjectCount(), objects);
    ASSERT_EQ(g_Universe.bodies.size(), 17u);
    EXPECT_EQ(g_Universe.navPoints.size(), 7u);
    // The first build started the sky, which drew from the generator before
    // the body seeds; every rebuild draws the same seeds.
    if (round == 0) {
      for (const SolarBody& body : g_Universe.bodies) seeds.push_back(body.seed);
      EXPECT_NE(seeds, first);
    }
    for (size_t i = 0; i < 17; ++i) EXPECT_EQ(g_Universe.bodies[i].seed, seeds[i]);
  }
  // The bodies draw different seeds from the one generator.
  EXPECT_NE(seeds[1], seeds[2]);

  // A rebuild without the release appends to the lists, and makes points
  // for every top-level body of both tables.
  g_Universe.Build(11, 9e6f);
  EXPECT_EQ(g_Universe.bodies.size(), 34u);
  EXPECT_EQ(g_Universe.navPoints.size(), 7u + 14u);
  ExpectNoReports();
}

TEST_F(SolarSystemTest, TheMarkerGoesToAPointRelativeToTheCamera)
{
  g_Universe.Build(11, 9e6f);
  BigPosition camera;
  camera.x.high = 5000;
  camera.z.high = -20;
  camera.z.low = 500;
  g_Game.cameraWorldPos = camera;

  struct Case {
    double x, y, z;  // the point, in thousands
    float ex, ey, ez;
  };
  const Case cases[] = {
      {5000, 0, 100000 - 19.5, 0, 0, 10000},  // 1 Gm in front: 10000 units
      {5000, 0, -19.5, 0, 0, 0},
      {4990, 1, -20.5, -1, 0.1f, -0.1f},
      {5000.25, -0.5, -19.5, 0.025f, -0.05f, 0},
  };
  NavPoint& point = g_Universe.navPoints[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    point.position.x.SetThousands(c.x);
    point.position.y.SetThousands(c.y);
    point.position.z.SetThousands(c.z);
    const Vector3 offset = point.ScaledOffsetFrom(camera);
    EXPECT_FLOAT_EQ(offset.x, c.ex);
    EXPECT_FLOAT_EQ(offset.y, c.ey);
    EXPECT_NEAR(offset.z, c.ez, 1e-4);
    g_Universe.PlaceNavMarker(1);
    EXPECT_FLOAT_EQ(TYN::GetObjectX(g_Universe.navMarker), c.ex);
    EXPECT_FLOAT_EQ(TYN::GetObjectY(g_Universe.navMarker), c.ey);
    EXPECT_NEAR(TYN::GetObjectZ(g_Universe.navMarker), c.ez, 1e-4);
  }
  g_Universe.PlaceNavMarker(7);
  ExpectNoReports();
}

}  // namespace
