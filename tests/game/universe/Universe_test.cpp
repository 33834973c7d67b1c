// The universe update and its neighbours: the navigation points through
// entering and leaving the wells as a sequence of states (children, their
// children and targets removed with them), the far pass's placements for
// chosen camera positions, the traffic spawner's shell and occupied cells,
// and the space dust's life, fade and drive stretch.
#include <cmath>
#include <string>
#include <vector>

#include "game/objects/JumpDrive.h"
#include "game/objects/SpaceState.h"
#include "game/world/WorldState.h"
#include "render/GLFunctions.h"
#include "scene3d/Camera.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/face/Camera.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

constexpr int32_t kEarthPoint = 3;
// Coarse distance units in world high units.
constexpr double kCoarse = 100000;

class UniverseTest : public AssetSpaceTest {
 protected:
  void SetUp() override
  {
    AssetSpaceTest::SetUp();
    TYN::CreateDefaultCamera();
    g_Universe.Build(11, 9e6f);
  }
  void TearDown() override
  {
    TYN::cCamera* camera = TYN::g_Cameras.RemoveItem(1);
    TYN::SetCurrentCamera(nullptr);
    TYN::cObjectMgr::SetCurrentCamera(nullptr);
    delete camera;
    AssetSpaceTest::TearDown();
  }

  // The player's ship at the position, with an object at the origin.
  static void AddPlayer(const BigPosition& at)
  {
    SpaceObject ship;
    ship.kind = kKindFighter;
    ship.position = at;
    ship.objectId = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectBox(ship.objectId, 1, 1, 1);
    g_SpaceState.entities.objects.push_back(ship);
    g_SpaceState.playerIndex = int32_t(g_SpaceState.entities.objects.size()) - 1;
  }

  static bool Visible(uint32_t id) { return (Object(id)->GetFlags() & TYN::cMeshOwner::kVisible) != 0; }

  static std::vector<std::string> Names()
  {
    std::vector<std::string> names;
    for (const NavPoint& p : g_Universe.navPoints) names.push_back(p.name);
    return names;
  }
};

// With 7 points Earth is visited every 7th update; then the children join.
TEST_F(UniverseTest, EarthsPointEntersAndLeavesItsWell)
{
  // Two coarse units from Earth: inside Earth's well (12.742) and the
  // Moon's (3.474), outside the orbitals' (0.01).
  BigPosition near = g_Universe.navPoints[kEarthPoint].position;
  near.x.high += 2 * kCoarse;
  AddPlayer(near);
  std::vector<int32_t> earth;
  const auto visit = [&](bool generate) {
    g_Universe.Update();
    if (generate) g_GenerationState.planets.Step();
    if (g_Universe.updateCursor == kEarthPoint) earth.push_back(g_Universe.navPoints[kEarthPoint].state);
  };
  while (earth.size() < 6) visit(false);
  EXPECT_EQ(earth, std::vector<int32_t>({0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(Names(), std::vector<std::string>({"Sol", "Mercury", "Venus", "Earth", "Mars", "Jupiter",
                                               "Saturn", "Earth Orbital", "Moon"}));
  EXPECT_EQ(g_GenerationState.planets.navIndex, kEarthPoint);
  // The generator is not run here: it goes back to idle and the point is
  // loaded, as the finished planet leaves them.
  g_GenerationState.planets.Reset();
  g_Universe.navPoints[kEarthPoint].state = 3;
  // The Moon (index 8) comes into its well and waits; its orbital joins.
  for (int n = 0; n < 200; ++n) visit(false);
  EXPECT_EQ(Names().back(), "Moon Orbital");
  EXPECT_EQ(g_Universe.navPoints[8].state, 2);
  const int32_t moonOrbital = int32_t(g_Universe.navPoints.size()) - 1;
  // The player aims at the Moon's orbital.
  g_SpaceState.entities.objects[0].target.SetNavPoint(moonOrbital);
  ASSERT_EQ(g_SpaceState.entities.objects[0].target.index, moonOrbital);

  // Far away: after five visits outside, Earth unloads and every point
  // below it, grandchildren too, goes to 4 and leaves from the end.
  g_SpaceState.entities.objects[0].position.x.high += 100 * kCoarse;
  earth.clear();
  while (earth.size() < 5) visit(false);
  EXPECT_EQ(earth, std::vector<int32_t>({3, 3, 3, 3, 0}));
  EXPECT_EQ(g_GenerationState.planets.navIndex, -1);  // the Moon's planet was let go
  for (int n = 0; n < 40; ++n) visit(false);
  EXPECT_EQ(Names(),
            std::vector<std::string>({"Sol", "Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn"}));
  EXPECT_EQ(g_SpaceState.entities.objects[0].target.index, -1);
  EXPECT_EQ(g_SpaceState.entities.objects[0].target.kind, 0);
  // The sun stays loaded throughout.
  EXPECT_EQ(g_Universe.navPoints[0].state, 3);
}

TEST_F(UniverseTest, TheFarPassPlacesBodiesAroundTheCamera)
{
  SolarBody& earth = g_Universe.bodies[3];
  earth.object = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(earth.object, 1, 1, 1);
  const BigPosition point = g_Universe.navPoints[kEarthPoint].position;
  const BigPosition sun = g_Universe.navPoints[0].position;
  struct Case {
    double dx, dy, dz;  // camera minus Earth, in high units
    float lowX;         // and the camera's remainder along x
    Vector3 expected;   // Earth's object, 1/10000 of the difference
  };
  const Case cases[] = {
      {0, 0, 0, 0, Vector3(0, 0, 0)},
      {-500, 0, 0, 0, Vector3(50, 0, 0)},
      {0, 20, -30, 0, Vector3(0, -2, 3)},
      {0, 0, 0, 500, Vector3(-0.05f, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dz + c.dy * 1000 + c.dz * 1000000);
    BigPosition camera = point;
    camera.x.high += c.dx;
    camera.y.high += c.dy;
    camera.z.high += c.dz;
    camera.x.low += c.lowX;
    g_Universe.SetCameraPosition(camera);
    EXPECT_NEAR(TYN::GetObjectX(earth.object), c.expected.x, 1e-3);
    EXPECT_NEAR(TYN::GetObjectY(earth.object), c.expected.y, 1e-3);
    EXPECT_NEAR(TYN::GetObjectZ(earth.object), c.expected.z, 1e-3);
    // The sun at its own point, relative to the same camera.
    const Vector3 s = g_Universe.navPoints[0].ScaledOffsetFrom(camera);
    EXPECT_NEAR(TYN::GetObjectX(g_Universe.bodies[0].object), s.x, 1e-2);
    // Drawn at once, then hidden from the near scene; the points stay put.
    EXPECT_FALSE(Visible(earth.object));
    EXPECT_FALSE(Visible(g_Universe.bodies[0].object));
    EXPECT_TRUE(g_Universe.farDrawList.empty());
    EXPECT_EQ(g_Universe.navPoints[kEarthPoint].position.x.high, point.x.high);
    EXPECT_EQ(g_Universe.navPoints[kEarthPoint].position.x.low, point.x.low);
    EXPECT_EQ(g_Universe.navPoints[0].position.z.high, sun.z.high);
  }
  // The sky box follows engine camera 1.
  TYN::SetCameraPosition(1, 4, 5, 6);
  g_Universe.SetCameraPosition(point);
  EXPECT_FLOAT_EQ(TYN::GetObjectX(g_Universe.starfield), 4);
  EXPECT_FLOAT_EQ(TYN::GetObjectZ(g_Universe.starfield), 6);
  EXPECT_FALSE(Visible(g_Universe.starfield));
  ExpectNoReports();
}

namespace farpass {

// The far pass's draws in order: each one's index count and whether it
// writes depth.
struct Draw {
  GLsizei count;
  bool depthWrite;
};
std::vector<Draw> g_draws;
GLboolean g_depthWrite = GL_TRUE;
cGLFunctions g_saved;

void APIENTRY RecordDepthMask(GLboolean flag)
{
  g_depthWrite = flag;
  g_saved.DepthMask(flag);
}
void APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
  g_draws.push_back({count, g_depthWrite != GL_FALSE});
  g_saved.DrawElements(mode, count, type, indices);
}

}  // namespace farpass

// The sky box (1000 a side, writing no depth) and Earth's box (writing
// depth) are drawn in the order that gives the picture of the sky first:
// Earth goes ahead of the sky only while it lies wholly inside the box and
// in front of what is drawn before it (here Mars, with a ring of unknown
// reach, drawn first when it is there).
TEST_F(UniverseTest, TheFarPassDrawsAWhollyNearBodyAheadOfTheSky)
{
  SolarBody& earth = g_Universe.bodies[3];
  earth.object = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(earth.object, 1, 1, 1);
  g_Universe.skyReady = true;
  struct Case {
    double dz;        // camera minus Earth along z, in high units (10 a scene unit)
    bool marsRinged;  // Mars has a ring object
    bool earthAhead;  // Earth's box draws before the sky
  };
  // Earth ahead of the camera; its reach is its box's corner at its body's
  // scale: 0.866 x 63.71.
  const Case cases[] = {
      {-1000, false, true},   // 100 + 55 inside the box's 500
      {-4400, false, false},  // 440 + 55 beyond it
      {-1000, true, false},   // behind a ring of unknown reach
  };
  SolarBody& mars = g_Universe.bodies[7];
  ASSERT_EQ(mars.name, "Mars");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dz + (c.marsRinged ? 0.5 : 0));
    if (c.marsRinged) {
      mars.object = uint32_t(g_Assets.NextId(kIdObject));
      TYN::CreateObjectPlane(mars.object, 1, 1);
      mars.extra = uint32_t(g_Assets.NextId(kIdObject));
      TYN::CreateObjectPlane(mars.extra, 1, 1);
    }
    BigPosition camera = g_Universe.navPoints[kEarthPoint].position;
    camera.z.high += c.dz;
    farpass::g_draws.clear();
    farpass::g_saved = gl;
    GLboolean mask = GL_TRUE;
    gl.GetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    farpass::g_depthWrite = mask;
    gl.DepthMask = farpass::RecordDepthMask;
    gl.DrawElements = farpass::RecordDrawElements;
    g_Universe.SetCameraPosition(camera);
    gl = farpass::g_saved;
    size_t sky = farpass::g_draws.size(), body = farpass::g_draws.size();
    for (size_t i = 0; i < farpass::g_draws.size(); ++i) {
      const farpass::Draw& d = farpass::g_draws[i];
      if (d.count != 36) continue;
      (d.depthWrite ? body : sky) = i;
    }
    ASSERT_LT(sky, farpass::g_draws.size());
    ASSERT_LT(body, farpass::g_draws.size());
    EXPECT_EQ(body < sky, c.earthAhead);
    EXPECT_FALSE(Visible(earth.object));
  }
  ExpectNoReports();
}

class TrafficTest : public UniverseTest {
 protected:
  void SetUp() override
  {
    UniverseTest::SetUp();
    g_Universe.navPoints[kEarthPoint].state = 3;
    TrafficSpawner& traffic = g_WorldState.traffic;
    traffic.active = true;
    traffic.remaining = 3;
    traffic.navIndex = kEarthPoint;
    traffic.position = g_Universe.navPoints[kEarthPoint].position;
  }
};

TEST_F(TrafficTest, ShipsStartInTheShellAroundThePoint)
{
  TrafficSpawner& traffic = g_WorldState.traffic;
  traffic.minRadius = 30;
  traffic.maxRadius = 2530;
  for (int n = 0; n < 3; ++n) traffic.Update();
  ASSERT_EQ(Entities().size(), 3u);
  for (const SpaceObject& ship : Entities()) {
    EXPECT_GE(ship.kind, kKindShuttle);
    EXPECT_LE(ship.kind, kKindCruiser);
    EXPECT_EQ(ship.throttle, 100.0f);
    EXPECT_EQ(ship.gravityWell, kEarthPoint);
    EXPECT_TRUE(ship.faction == 1 || ship.faction == 2);
    const BigPosition& p = g_Universe.navPoints[kEarthPoint].position;
    const float dx = (ship.position.x - p.x).Value(), dy = (ship.position.y - p.y).Value(),
                dz = (ship.position.z - p.z).Value();
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_GE(d, 29.0f);
    EXPECT_LE(d, 2531.0f);
  }
  // The count is used up.
  EXPECT_FALSE(traffic.active);
  EXPECT_EQ(traffic.navIndex, -1);
  traffic.Update();
  EXPECT_EQ(Entities().size(), 3u);
}

TEST_F(TrafficTest, AnOccupiedCellTakesNobody)
{
  TrafficSpawner& traffic = g_WorldState.traffic;
  // No shell: the ship would start at the point itself, whose cell is taken.
  const BigPosition& p = traffic.position;
  g_SpaceState.grid.keys.push_back({p.x.high, p.y.high, p.z.high});
  g_SpaceState.grid.cells.push_back(GridCell());
  traffic.Update();
  EXPECT_TRUE(Entities().empty());
  EXPECT_EQ(traffic.remaining, 3);
  EXPECT_TRUE(traffic.active);
  g_SpaceState.grid.keys.clear();
  g_SpaceState.grid.cells.clear();
  traffic.Update();
  EXPECT_EQ(Entities().size(), 1u);
  EXPECT_EQ(traffic.remaining, 2);
  // The point unloads: the traffic stops.
  g_Universe.navPoints[kEarthPoint].state = 0;
  traffic.Update();
  EXPECT_FALSE(traffic.active);
  EXPECT_EQ(Entities().size(), 1u);
}

TEST_F(UniverseTest, DustFadesAgesRespawnsAndStretches)
{
  AddPlayer(BigPosition());
  SpaceObject& ship = g_SpaceState.entities.objects[0];
  ASSERT_EQ(g_Universe.dustPositions.size(), 100u);
  for (const Vector3& p : g_Universe.dustPositions) {
    EXPECT_LE(std::fabs(p.x), 3.0f);
    EXPECT_LE(std::fabs(p.z), 3.0f);
  }
  // Particle 0 from life 120 above full fade: gone after 24 frames. Particle
  // 1 from fade 0: full after 51.
  g_Universe.dustLife[0] = 120;
  g_Universe.dustAlpha[0] = 300;
  g_Universe.dustLife[1] = 400;
  g_Universe.dustAlpha[1] = 0;
  for (int frame = 1; frame <= 24; ++frame) {
    g_Universe.DrawDust(0, true);
    if (frame < 24) EXPECT_EQ(g_Universe.dustLife[0], 120 - 5 * frame);
  }
  EXPECT_EQ(g_Universe.dustAlpha[0], 0);
  EXPECT_GE(g_Universe.dustLife[0], 100);
  EXPECT_LE(g_Universe.dustLife[0], 500);
  for (int frame = 25; frame <= 51; ++frame) g_Universe.DrawDust(0, true);
  EXPECT_EQ(g_Universe.dustAlpha[1], 255);
  EXPECT_EQ(g_Universe.dustLife[1], 400);
  // Paused: drawn, not aged.
  g_Universe.DrawDust(0, false);
  EXPECT_EQ(g_Universe.dustLife[1], 400);

  // Under the drive at multiplier 5000 the billboard is 300 x 1 x 1 and the
  // particles move by 3 x the object's displacement (x 0.05).
  ship.driveState = 1;
  ship.driveMultiplier = 5000;
  TYN::SetObjectPosition(ship.objectId, 2, 0, 0);
  const Vector3 before = g_Universe.dustPositions[5];
  const int life = g_Universe.dustLife[5];
  g_Universe.DrawDust(0, true);
  if (g_Universe.dustLife[5] < life || g_Universe.dustAlpha[5] > 0) {
    EXPECT_NEAR(g_Universe.dustPositions[5].x, before.x - 2 * 3 * 0.05f, 1e-4);
  }
  EXPECT_FLOAT_EQ(Object(g_Universe.dustBillboard)->GetLocalScale().x, 300);
  EXPECT_FLOAT_EQ(Object(g_Universe.dustBillboard)->GetLocalScale().y, 1);
  EXPECT_FALSE(Visible(g_Universe.dustBillboard));
}

}  // namespace
