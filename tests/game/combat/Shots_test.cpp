// Shots against hand-placed ships: a laser's start at its mount, hits whose
// damage falls with the laser's age and armour, casts only at what the grid
// finds, the friendly-fire rule, a shooter that dies before its laser ends,
// the two stages of the target probe and the walk that lets the list grow,
// and the beam drawn from the mount to the hit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/combat/CombatTest.h"
#include "game/combat/Shots.h"
#include "game/controls/InputLayer.h"
#include "scene3d/Scene3DGL.h"

namespace {

using tyn_test::CombatTest;

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 0.01f)
{
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Vector3 WorldOf(const BigPosition& p) { return Vector3(p.x.Value(), p.y.Value(), p.z.Value()); }

class Shots : public CombatTest {};

TEST_F(Shots, ALaserStartsAtItsMountAndFliesAlongIt)
{
  // Yaw 90 turns a nose from +z to +x, and the local x axis to -z.
  struct Case {
    const char* what;
    Vector3 shooterAngles, offset, mountAngles;
    int32_t kind;
    Vector3 pos, velocity;
    int32_t lifetime;
  } cases[] = {
      {"along the nose", Vector3(), Vector3(1, 2, 3), Vector3(), 1, Vector3(101, 52, 3), Vector3(0, 0, 200),
       4},
      {"from a turned ship", Vector3(0, 90, 0), Vector3(1, 2, 3), Vector3(), 1, Vector3(103, 52, -1),
       Vector3(200, 0, 0), 4},
      {"a mount turned aside", Vector3(), Vector3(), Vector3(0, 90, 0), 1, Vector3(100, 50, 0),
       Vector3(200, 0, 0), 4},
      {"a turned mount on a turned ship", Vector3(0, 90, 0), Vector3(), Vector3(0, 90, 0), 1,
       Vector3(100, 50, 0), Vector3(0, 0, -200), 4},
      {"a roll alone turns nothing", Vector3(), Vector3(), Vector3(0, 0, 45), 1, Vector3(100, 50, 0),
       Vector3(0, 0, 200), 4},
      {"a sphere probe", Vector3(), Vector3(), Vector3(), 3, Vector3(100, 50, 0), Vector3(0, 0, 20), 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int32_t ship = Spawn(kKindFighter, Vector3(100, 50, 0), 1, c.shooterAngles);
    g_Game.AddShot(ship, c.offset.x, c.offset.y, c.offset.z, c.mountAngles.x, c.mountAngles.y,
                   c.mountAngles.z, c.kind, 1, true);
    ASSERT_EQ(g_Game.shots.size(), 1u);
    const Shot& shot = g_Game.shots[0];
    ExpectNear(c.pos, shot.pos);
    ExpectNear(c.pos, WorldOf(shot.worldPos));
    ExpectNear(Vector3(100, 50, 0), shot.prevPos);
    ExpectNear(c.velocity, shot.velocity);
    EXPECT_EQ(shot.lifetime, c.lifetime);
    EXPECT_FLOAT_EQ(shot.reach, shot.speed);
    EXPECT_EQ(shot.hitIndex, -1);
  }
}

TEST_F(Shots, AnEarlyHitDoesMoreThanALateOneAndArmourDividesIt)
{
  // The player's laser from the origin along +z flies 200 a frame; the
  // target's near face lies in the stretch of the frame named.
  struct Case {
    const char* what;
    int32_t kind;
    int frame;
    float damage;
    float shield;
  } cases[] = {
      {"first frame", kKindFighter, 1, 1, 100 - 3.2f},
      {"second frame", kKindFighter, 2, 1, 100 - 2.4f},
      {"third frame", kKindFighter, 3, 1, 100 - 1.6f},
      {"fourth frame", kKindFighter, 4, 1, 100 - 0.8f},
      {"a cruiser's mount", kKindFighter, 1, 3, 100 - 9.6f},
      {"a cruiser's armour of 10", kKindCruiser, 1, 3, 100 - 0.96f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int32_t player = Spawn(kKindFighter, Vector3(), 1);
    const float z = 200.0f * float(c.frame) - 50;
    const int32_t target = Spawn(c.kind, Vector3(0, 0, z), 2);
    const float face = z - Ship(target).radius * 0.5f;
    g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotLaser, c.damage, true);
    for (int f = 1; f < c.frame; ++f) {
      ShotFrame();
      ASSERT_EQ(g_Game.shots.size(), 1u) << "frame " << f;
    }
    ShotFrame();
    EXPECT_TRUE(g_Game.shots.empty());
    EXPECT_NEAR(Ship(target).shield, c.shield, 1e-4f);
    EXPECT_EQ(Ship(target).shieldDelay, 300);
    // Sparks fly from the hit, and the beam ends there.
    EXPECT_EQ(g_Game.flashes.items.size(), 20u);
    ASSERT_EQ(g_Game.beams.size(), 1u);
    ExpectNear(Vector3(0, 0, face), g_Game.beams[0].hitPoint);
    EXPECT_EQ(g_Game.beams[0].owner, player);
    EXPECT_FALSE(CollisionOn(Ship(target).objectId));
  }
}

TEST_F(Shots, SparksFlyFromTheHitLongerAndLonger)
{
  const int32_t player = Spawn(kKindFighter, Vector3(), 1);
  Spawn(kKindFighter, Vector3(0, 0, 150), 2);
  g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotLaser, 1, true);
  ShotFrame();
  const std::vector<Flash>& sparks = g_Game.flashes.items;
  ASSERT_EQ(sparks.size(), 20u);
  for (size_t i = 0; i < sparks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sparks[i].life, int32_t(std::ceil(25 + 0.5f * float(i + 1))));
    EXPECT_FLOAT_EQ(sparks[i].speed, 0.1f);
    EXPECT_NEAR(TYN::GetObjectZ(sparks[i].objectId), 146, 0.01f);
    EXPECT_NEAR(Object(sparks[i].objectId)->GetLocalScale().x, 80, 1e-3f);
  }
  ExpectNoReports();
}

TEST_F(Shots, AShotCastsOnlyAtWhatTheGridFindsAndElseExpires)
{
  const int32_t player = Spawn(kKindFighter, Vector3(), 1);
  const int32_t ship = Spawn(kKindFighter, Vector3(0, 0, 300), 2);
  g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotLaser, 1, true);
  // The ship in its path is not registered in the grid: it is not hit.
  for (int f = 1; f <= 4; ++f) {
    ASSERT_EQ(g_Game.shots.size(), 1u);
    g_Game.grid = SpatialGrid();
    g_Game.UpdateShots();
  }
  EXPECT_TRUE(g_Game.shots.empty());
  EXPECT_FLOAT_EQ(Ship(ship).shield, 100);
  EXPECT_TRUE(g_Game.flashes.items.empty());
  ASSERT_EQ(g_Game.beams.size(), 1u);
  ExpectNear(Vector3(0, 0, 800), g_Game.beams[0].hitPoint);

  // A dead ship in the grid is no candidate either.
  g_Game.beams.clear();
  Ship(ship).alive = false;
  g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotLaser, 1, true);
  EXPECT_EQ(FlyShots(), 4);
  EXPECT_FLOAT_EQ(Ship(ship).shield, 100);
  EXPECT_FALSE(CollisionOn(Ship(ship).objectId));
  ExpectNoReports();
}

TEST_F(Shots, AnAILaserSparesFriendsAndNeutralsAwayFromItsTarget)
{
  // The shooter (faction 1) fires along +z from the origin at its target;
  // a bystander stands in the path at z 300. Near: the target is 60 from
  // the hit point; far: 600.
  enum TargetPlace { kNone, kNear, kFar, kBystander };
  struct Case {
    const char* what;
    int32_t shooterFaction, bystanderFaction;
    TargetPlace target;
    bool fromPlayer;
    bool hit;
  } cases[] = {
      {"a friend, the target far", 1, 1, kFar, false, false},
      {"a friend, the target near", 1, 1, kNear, false, true},
      {"a neutral, the target far", 1, 0, kFar, false, false},
      {"a neutral shooter's shot", 0, 2, kFar, false, false},
      {"a hostile ship", 1, 2, kFar, false, true},
      {"the target itself, a friend", 1, 1, kBystander, false, true},
      {"a friend, no target", 1, 1, kNone, false, false},
      {"the player's laser", 1, 1, kFar, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Spawn(kKindFighter, Vector3(0, 0, -5000), 1);  // the player
    const int32_t shooter = Spawn(kKindShuttle, Vector3(), c.shooterFaction);
    const int32_t bystander = Spawn(kKindShuttle, Vector3(0, 0, 300), c.bystanderFaction);
    int32_t target = c.target == kBystander ? bystander : -1;
    if (c.target == kNear || c.target == kFar)
      target = Spawn(kKindShuttle, Vector3(c.target == kNear ? 61.5f : 601.5f, 0, 298.5f), 3);
    if (target >= 0) Target(shooter, target);
    g_Game.AddShot(shooter, 0, 0, 0, 0, 0, 0, kShotLaser, 1, c.fromPlayer);
    EXPECT_EQ(FlyShots(), 2);
    EXPECT_EQ(Ship(bystander).shield < 100, c.hit);
    // Spared, the laser ends at once and leaves nothing.
    EXPECT_EQ(g_Game.flashes.items.size(), c.hit ? 20u : 0u);
    EXPECT_EQ(g_Game.beams.size(), c.hit ? 1u : 0u);
  }
}

TEST_F(Shots, ALaserWhoseShooterDiedEndsWithoutABeam)
{
  // The shooter (faction 1) fires at a hostile target 500 ahead, with a
  // friend of it beside the target; it dies in the frame it fired. Its
  // record stays until the slot is reclaimed, or is erased as the last one.
  struct Case {
    const char* what;
    bool erased;
    int32_t struckFaction;
    bool hit;
  } cases[] = {
      {"dead, at a hostile ship", false, 2, true},
      {"dead, at its friend: the cleared target counts as far", false, 1, false},
      {"erased: neither faction nor target is left", true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Spawn(kKindFighter, Vector3(0, 0, -5000), 1);  // the player
    const int32_t struck = Spawn(kKindShuttle, Vector3(0, 0, 500), c.struckFaction);
    const int32_t target = Spawn(kKindShuttle, Vector3(30, 0, 500), 2);
    const int32_t shooter = Spawn(kKindShuttle, Vector3(), 1);
    Target(shooter, c.struckFaction == 2 ? struck : target);
    g_Game.AddShot(shooter, 0, 0, 0, 0, 0, 0, kShotLaser, 1, false);
    Ship(shooter).TakeDamage(shooter, 1000, 3);
    ASSERT_FALSE(Ship(shooter).alive);
    g_Game.flashes.items.clear();
    if (c.erased) g_Game.entities.Erase(shooter);
    EXPECT_EQ(FlyShots(), 3);
    EXPECT_EQ(Ship(struck).shield < 100, c.hit);
    EXPECT_TRUE(g_Game.beams.empty());
    EXPECT_EQ(g_Game.flashes.items.size(), c.hit ? 20u : 0u);
  }
}

TEST_F(Shots, TheTargetProbeSelectsTheShipAheadInOneStageOrTwo)
{
  struct Case {
    const char* what;
    Vector3 ship;  // a shuttle, 3 wide
    bool selected;
    int frames;           // until the last stage ends
    int32_t stateAfter4;  // the probe state after the ray's four frames
  } cases[] = {
      {"on the ray", Vector3(0, 0, 300), true, 2, 0},
      {"beside the ray, in the sphere's reach", Vector3(15, 0, 600), true, 4 + 30, 2},
      {"out of both", Vector3(60, 0, 600), false, 4 + 50, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int32_t player = Spawn(kKindFighter, Vector3(), 1);
    const int32_t other = Spawn(kKindShuttle, Vector3(-500, 0, 0), 2);
    const int32_t ship = Spawn(kKindShuttle, c.ship, 2);
    Target(player, other);
    g_InputLayer.probeState = 1;
    g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotRayProbe, 0, true);
    int frames = 0;
    while (!g_Game.shots.empty() && frames < 100) {
      ShotFrame();
      ++frames;
      if (frames == 4 && c.stateAfter4 == 2) {
        ASSERT_EQ(g_Game.shots.size(), 1u);
        EXPECT_EQ(g_Game.shots[0].kind, kShotSphereProbe);
        EXPECT_EQ(g_Game.shots[0].age, 0);
        EXPECT_EQ(g_InputLayer.probeState, 2);
      }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(g_InputLayer.probeState, 0);
    const NavTarget& t = Ship(player).target;
    EXPECT_EQ(t.index, c.selected ? ship : -1);
    EXPECT_EQ(t.kind, c.selected ? 1 : 0);
    EXPECT_EQ(t.relation, c.selected ? 3 : 0);
    // A probe does no harm and leaves no beam.
    EXPECT_FLOAT_EQ(Ship(ship).shield, 100);
    EXPECT_TRUE(g_Game.beams.empty());
    EXPECT_TRUE(g_Game.flashes.items.empty());
  }
}

TEST_F(Shots, TheWalkLeavesTheProbesSecondStageForTheNextFrame)
{
  const int32_t player = Spawn(kKindFighter, Vector3(), 1);
  // A laser fired sideways first, then a ray probe in its last frame.
  g_Game.AddShot(player, 0, 0, 0, 0, 90, 0, kShotLaser, 1, true);
  g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotRayProbe, 0, true);
  g_Game.shots[1].age = 3;
  g_Game.shots.shrink_to_fit();  // full: the new stage moves the list
  ShotFrame();
  ASSERT_EQ(g_Game.shots.size(), 2u);
  EXPECT_EQ(g_Game.shots[0].kind, kShotLaser);
  EXPECT_EQ(g_Game.shots[0].age, 1);
  EXPECT_EQ(g_Game.shots[1].kind, kShotSphereProbe);
  EXPECT_EQ(g_Game.shots[1].age, 0);
  ExpectNoReports();
}

// The beam drawn for the frame, on a 64 x 64 target: camera 1 looks at the
// origin from its start place; the beam model is a bar from z 0 to 1,
// stretched to the hit point.
class BeamDraw : public tyn_test::Scene3DGLTest {
 protected:
  void SetUp() override
  {
    Scene3DGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_Game = Game();
    g_Assets = Assets();
    g_ScratchObject = ScratchObject();
    TYN::CreateObjectBox(1, 1, 1, 1);
    TYN::SetObjectPosition(1, 0, 0, 0.5f);
    TYN::FixObjectPivot(1);
    TYN::SetObjectLightMode(1, 0);
    TYN::SetObjectColor(1, 255, 0, 0, 255);
    TYN::SetObjectVisible(1, 0);
    g_Game.beamObject = 1;
    // The shooter: a hidden box at x -4 with its nose along +x.
    TYN::CreateObjectBox(2, 1, 1, 1);
    TYN::SetObjectVisible(2, 0);
    TYN::SetObjectPosition(2, -4, 0, 0);
    TYN::SetObjectRotation(2, 0, 90, 0);
    SpaceObject shooter;
    shooter.objectId = 2;
    g_Game.entities.objects.push_back(shooter);
  }
  void TearDown() override
  {
    g_Game = Game();
    Scene3DGLTest::TearDown();
  }
  // Whether the pixel shows the beam's red.
  bool Red(int x, int y) { return Pixel(x, y)[0] > 200 && Pixel(x, y)[1] < 50; }
};

TEST_F(BeamDraw, TheBeamRunsFromTheMountToTheHitAndHidesAgain)
{
  struct Case {
    const char* what;
    bool fromPlayer;
    Vector3 offset, mountAngles, hit;
    Vector3 start;
    float length;
  } cases[] = {
      // An AI's beam turns to its hit point.
      {"an AI's", false, Vector3(0, 1, 0), Vector3(), Vector3(4, 1, 0), Vector3(-4, 1, 0), 8},
      {"an AI's, turned up to its hit", false, Vector3(), Vector3(), Vector3(-4, 3, 0), Vector3(-4, 0, 0), 3},
      // The player's runs along its mount.
      {"the player's", true, Vector3(0, -1, 0), Vector3(), Vector3(2, -1, 0), Vector3(-4, -1, 0), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    BeamRecord record;
    record.owner = 0;
    record.offset = c.offset;
    record.mountAngles = c.mountAngles;
    record.hitPoint = c.hit;
    record.fromPlayer = c.fromPlayer;
    Beam::Draw(record);
    EXPECT_FALSE(TYN::g_Objects3D.GetItem(1)->GetFlags() & TYN::cMeshOwner::kVisible);
    ExpectNear(c.start, Vector3(TYN::GetObjectX(1), TYN::GetObjectY(1), TYN::GetObjectZ(1)), 1e-4f);
    EXPECT_NEAR(TYN::g_Objects3D.GetItem(1)->GetLocalScale().z, c.length, 1e-4f);
    // The far end reaches the hit point, whatever the roll.
    TYN::SetObjectScale(1, 1, 1, c.length);
    TYN::MoveObjectLocalZ(1, c.length);
    ExpectNear(c.hit, Vector3(TYN::GetObjectX(1), TYN::GetObjectY(1), TYN::GetObjectZ(1)), 1e-3f);
  }
  // Drawn: red from the start to the hit along the middle row, nothing
  // beyond either end.
  Clear();
  BeamRecord record;
  record.hitPoint = Vector3(2, 0, 0);
  record.fromPlayer = false;
  Beam::Draw(record);
  int first = -1, last = -1;
  for (int x = 0; x < 64; ++x) {
    if (!Red(x, 32)) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0);
  // The default camera's view: the origin at the middle; the beam runs
  // from x -4 to 2, so it starts left of the middle and ends right of it,
  // and is longer on the left.
  EXPECT_LT(first, 32);
  EXPECT_GT(last, 32);
  EXPECT_GT(32 - first, last - 32);
  EXPECT_FALSE(Red(32, 10));
}

}  // namespace
