// Spawning: the model, images, shader, scale and shield each kind gets, the
// ship classes with their exhausts and mounts, colours and names, the
// objects of spawn-group navigation points, and the scratch object.
#include <cmath>
#include <cstdlib>

#include "game/objects/Spawning.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

// Each test fills a prototype record, hands it to SpawnSpaceObject and checks both sides of the
// result: the entity record at the returned index and the engine object its objectId names. Ship
// classes and mount offsets are also tested on loose records, without a spawn. The group tests go
// one level up, through a navigation point that spawns and unloads its own object. Entity 0 is
// treated as the player's ship, so the order of spawns matters wherever fighters are armed.
class SpawningTest : public AssetSpaceTest {};

SpaceObject Proto(int32_t kind)
{
  SpaceObject proto;
  proto.kind = kind;
  return proto;
}

TEST_F(SpawningTest, EachKindGetsItsModel)
{
  struct Case {
    int32_t kind;
    float scale;  // handed to the spawn
    const char* model;
    float objectScale;
    float radius;
    const char* images[3];
    const char* shader;
    float shield;
    bool ship;
    float clearance;
    const char* name;
  };
  // The ships replace the scale they are handed, so a fighter given 1 ends at 2, while asteroid,
  // station and gate keep theirs. The radius follows the final scale: 4 x 2 = 8 for the fighter, 7
  // x 10 = 70 for the gate. The clearance is ten radii for ships and the gate, but just the radius
  // for asteroid and station.
  const Case cases[] = {
      {1,
       1100,
       "asteroid",
       1100,
       2200,
       {"asteroid", "random", nullptr},
       "asteroid",
       10000000,
       false,
       2200,
       "Asteroid"},
      {2, 1, "shuttle", 1, 3, {"panels", "random", nullptr}, "tech", 100, true, 30, "Shuttle"},
      {3, 1, "fighter", 2, 8, {"panels", "random", nullptr}, "tech", 100, true, 80, "Fighter"},
      {4, 1, "cruiser", 4, 20, {"panels", "random", nullptr}, "tech", 100, true, 200, "Cruiser"},
      {5,
       500,
       "station",
       500,
       3000,
       {"tiles", "random", "tilesw"},
       "largeobj",
       10000000,
       false,
       3000,
       "Station"},
      {6, 10, "gate", 10, 70, {"panels", "random", nullptr}, "tech", 10000000, false, 700, "Gate"},
  };
  // The camera stands at the same high part of x as the objects, so the two cancel and only the
  // low part, 25, is left as the engine's x.
  g_Game.cameraWorldPos.x.high = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SpaceObject proto = Proto(c.kind);
    proto.position.x.high = 100;
    proto.position.x.low = 25;
    proto.position.z.high = -2;
    const int32_t index = SpawnSpaceObject(proto, 10, 20, 30, c.scale);
    // This reference points into the entity vector and may dangle once another spawn makes the
    // vector grow, so it is taken afresh for each case.
    const SpaceObject& o = Entities()[size_t(index)];
    EXPECT_EQ(o.name, c.name);
    EXPECT_EQ(o.scale, c.objectScale);
    EXPECT_FLOAT_EQ(o.radius, c.radius);
    EXPECT_EQ(o.shield, c.shield);
    EXPECT_EQ(o.isShip, c.ship);
    EXPECT_FLOAT_EQ(o.clearance, c.clearance);
    EXPECT_TRUE(o.alive);

    TYN::cObject3D* object = Object(o.objectId);
    ASSERT_NE(object, nullptr);
    // The object has an ID of its own but is an instance of the registered model, which must stay
    // loaded as its source.
    EXPECT_NE(o.objectId, ModelId(c.model));
    EXPECT_EQ(object->GetInstanceSource(), Object(ModelId(c.model)));
    EXPECT_FLOAT_EQ(object->GetLocalScale().x, c.objectScale);
    EXPECT_FLOAT_EQ(object->GetLocalScale().z, c.objectScale);
    for (unsigned int stage = 0; stage < 3; ++stage)
      EXPECT_EQ(object->GetMesh(0)->GetImage(stage), c.images[stage] ? Image(c.images[stage]) : nullptr);
    EXPECT_EQ(object->GetMesh(0)->GetBaseShader(), Shader(c.shader));
    EXPECT_EQ(object->GetRed(), 16);
    EXPECT_EQ(object->GetBlue(), 16);
    EXPECT_EQ(object->GetAlpha(), 0);
    EXPECT_TRUE(object->GetFlags() & TYN::cMeshOwner::kVisible);
    EXPECT_FALSE(object->GetFlags() & TYN::cObject3D::kCollision);
    // Placed relative to the camera's world position, turned to the angles.
    EXPECT_FLOAT_EQ(TYN::GetObjectX(o.objectId), 25);
    // One unit of the high part is worth 1000 engine units, so a high part of -2 gives -2000.
    EXPECT_FLOAT_EQ(TYN::GetObjectZ(o.objectId), -2000);
    EXPECT_FLOAT_EQ(o.enginePos.x, 25);
    EXPECT_FLOAT_EQ(o.enginePos.z, -2000);
    EXPECT_NEAR(TYN::GetObjectAngleX(o.objectId), 10, 1e-3);
    EXPECT_NEAR(TYN::GetObjectAngleY(o.objectId), 20, 1e-3);
    EXPECT_NEAR(TYN::GetObjectAngleZ(o.objectId), 30, 1e-3);
  }
  EXPECT_EQ(Entities().size(), 6u);
  ExpectNoReports();
}

TEST_F(SpawningTest, AKindWithoutAModelIsAddedAsItIs)
{
  SpaceObject proto = Proto(0);
  proto.faction = 2;
  // The record is added and gets an index even though there is nothing to draw. It keeps the scale
  // it was handed, and its objectId stays 0.
  EXPECT_EQ(SpawnSpaceObject(proto, 0, 0, 0, 3), 0);
  const SpaceObject& o = Entities()[0];
  EXPECT_EQ(o.objectId, 0u);
  EXPECT_EQ(o.name, "");
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.radius, 0);
  EXPECT_EQ(o.shield, 0);
  EXPECT_FALSE(o.isShip);
  EXPECT_TRUE(o.mounts.empty());

  // A model that is not registered builds the record but no object.
  g_Assets.models = AssetList();
  // Name and shield depend on the kind alone, so they are filled in although no model can be
  // found. Code that uses such an entity has to cope with an objectId of 0.
  EXPECT_EQ(SpawnSpaceObject(Proto(5), 0, 0, 0, 1), 1);
  EXPECT_EQ(Entities()[1].objectId, 0u);
  EXPECT_EQ(Entities()[1].shield, 10000000);
  EXPECT_EQ(Entities()[1].name, "Station");
  ExpectNoReports();
}

TEST_F(SpawningTest, ShipClassesWriteTheirValuesAndExhausts)
{
  struct Case {
    int32_t kind;
    const char* model;
    float scale, acceleration, turnDivisor, headingRate, exhaustSize, armour, collisionFactor;
    std::vector<Vector3> exhausts;
  };
  // These are the exhausts on the positive x side; the table mirrors x for the other one, which
  // comes first in the list.
  const Vector3 shuttle(0.3570717f, -0.1216178f, -1.683723f);
  const Vector3 fighter(0.4301396f, 0.2290746f, -1.4802148f);
  const Case cases[] = {
      {2, "shuttle", 1, 1, 90, 8, 2, 1, 0.25f, {Vector3(-shuttle.x, shuttle.y, shuttle.z), shuttle}},
      {3, "fighter", 2, 1.25f, 76.8f, 6, 2, 1, 0.2f, {Vector3(-fighter.x, fighter.y, fighter.z), fighter}},
      {4, "cruiser", 4, 0.5f, 180, 16, 10, 10, 0.25f, {Vector3(0.05760408f, 0.036640764f, -7.335772f)}},
      // Other kinds have no class: their values stay, with two exhausts at
      // the origin.
      {5, "", 7, 0, 76.8f, 8, 1, 1, 0.5f, {Vector3(), Vector3()}},
  };
  for (const Case& c : cases) {
    for (bool player : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.kind << (player ? " of the player" : ""));
      SpaceObject o = Proto(c.kind);
      // The scale of 7 and the four exhaust points are deliberately wrong for the ships: a class
      // must overwrite the scale and cut the list to its own length. Kind 5 has no class and shows
      // the 7 surviving.
      o.scale = 7;
      o.exhaustPoints.resize(4);
      EXPECT_EQ(o.SetupShipClass(player), c.model);
      EXPECT_EQ(o.scale, c.scale);
      EXPECT_EQ(o.acceleration, c.acceleration);
      EXPECT_EQ(o.turnDivisor, c.turnDivisor);
      EXPECT_EQ(o.headingRate, c.headingRate);
      EXPECT_EQ(o.exhaustSize, c.exhaustSize);
      EXPECT_EQ(o.armour, c.armour);
      EXPECT_EQ(o.collisionFactor, c.collisionFactor);
      ASSERT_EQ(o.exhaustPoints.size(), c.exhausts.size());
      for (size_t i = 0; i < c.exhausts.size(); ++i) {
        EXPECT_FLOAT_EQ(o.exhaustPoints[i].x, c.exhausts[i].x);
        EXPECT_FLOAT_EQ(o.exhaustPoints[i].y, c.exhausts[i].y);
        EXPECT_FLOAT_EQ(o.exhaustPoints[i].z, c.exhausts[i].z);
      }
    }
  }
}

TEST_F(SpawningTest, ShipClassesArmTheirMounts)
{
  struct Mount {
    float x, y, z, yaw;
    int32_t reload;
  };
  struct Case {
    int32_t kind;
    bool player;
    std::vector<Mount> mounts;
    float aimCone, damage;
  };
  const Mount shuttleNose = {0, -0.4417078f, 2.423215f, 0, 20};
  // Being the player's changes fighter and cruiser but not the shuttle. The fighter trades its
  // single centre gun for a pair at the sides, and the cruiser's side guns point straight ahead
  // instead of 60 degrees outwards. Both reload in 10 instead of 20.
  const Case cases[] = {
      {2, false, {shuttleNose}, 50, 1},
      {2, true, {shuttleNose}, 50, 1},
      {3, false, {{0, -0.2568048f, 2.46423f, 0, 20}}, 50, 1},
      {3,
       true,
       {{-1.012092f, -0.2312632f, 1.2753546f, 0, 10}, {1.012092f, -0.2312632f, 1.2753546f, 0, 10}},
       50,
       1},
      {4,
       false,
       {{0, -0.014275668f, 11.755572f, 0, 20},
        {-2.7091252f, 0.0037348796f, 7.906052f, -60, 20},
        {2.7091252f, 0.0037348796f, 7.906052f, 60, 20}},
       80,
       3},
      {4,
       true,
       {{0, -0.014275668f, 11.755572f, 0, 10},
        {-2.7091252f, 0.0037348796f, 7.906052f, 0, 10},
        {2.7091252f, 0.0037348796f, 7.906052f, 0, 10}},
       80,
       3},
      // Without a class: one mount at the origin.
      {6, false, {{0, 0, 0, 0, 20}}, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.player ? " of the player" : ""));
    SpaceObject o = Proto(c.kind);
    // Starting with five mounts shows that the set-up replaces the list and does not append to it.
    o.mounts.resize(5);
    o.SetupShipClass(c.player);
    ASSERT_EQ(o.mounts.size(), c.mounts.size());
    for (size_t i = 0; i < c.mounts.size(); ++i) {
      const WeaponMount& m = o.mounts[i];
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(m.offset.x, c.mounts[i].x);
      EXPECT_FLOAT_EQ(m.offset.y, c.mounts[i].y);
      EXPECT_FLOAT_EQ(m.offset.z, c.mounts[i].z);
      EXPECT_EQ(m.yaw, c.mounts[i].yaw);
      EXPECT_EQ(m.pitch, 0);
      EXPECT_EQ(m.roll, 0);
      EXPECT_EQ(m.reload, c.mounts[i].reload);
      EXPECT_EQ(m.cooldown, 0);
      EXPECT_EQ(m.aimCone, c.aimCone);
      EXPECT_EQ(m.damage, c.damage);
    }
  }
}

TEST_F(SpawningTest, MountOffsetsScaleWithTheShip)
{
  struct Case {
    int32_t kind, j;
    float x, y, z;  // at scale 1
  };
  // Index -1 asks for the single centre mount of a shuttle or fighter; the cruiser has none, since
  // its index 0 is already in the middle. A kind or index without a mount gives the origin. These
  // offsets times the class scale are the mounts of the arming test: the fighter's 1.232115 x 2 =
  // 2.46423.
  const Case cases[] = {
      {2, 0, -0.25f, -0.4417078f, 2.423215f},
      {2, 1, 0.25f, -0.4417078f, 2.423215f},
      {2, -1, 0, -0.4417078f, 2.423215f},
      {3, 0, -0.506046f, -0.1156316f, 0.6376773f},
      {3, 1, 0.506046f, -0.1156316f, 0.6376773f},
      {3, -1, 0, -0.1284024f, 1.232115f},
      {4, 0, 0, -0.003568917f, 2.938893f},
      {4, 1, -0.6772813f, 0.0009337199f, 1.976513f},
      {4, 2, 0.6772813f, 0.0009337199f, 1.976513f},
      {3, 2, 0, 0, 0},
      {4, -1, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {7, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.j);
    for (float s : {1.0f, 2.0f, 4.0f}) {
      const Vector3 offset = ShipMountOffset(c.kind, c.j, s);
      EXPECT_FLOAT_EQ(offset.x, c.x * s);
      EXPECT_FLOAT_EQ(offset.y, c.y * s);
      EXPECT_FLOAT_EQ(offset.z, c.z * s);
    }
  }
}

TEST_F(SpawningTest, OnlyTheFirstFighterIsThePlayers)
{
  // The first spawn into the empty list gets index 0 and the player's pair of quick guns. The
  // second, from an identical prototype, gets the ordinary single gun.
  EXPECT_EQ(SpawnSpaceObject(Proto(3), 0, 0, 0, 1), 0);
  EXPECT_EQ(SpawnSpaceObject(Proto(3), 0, 0, 0, 1), 1);
  ASSERT_EQ(Entities()[0].mounts.size(), 2u);
  EXPECT_EQ(Entities()[0].mounts[0].reload, 10);
  EXPECT_EQ(Entities()[0].mounts[1].reload, 10);
  ASSERT_EQ(Entities()[1].mounts.size(), 1u);
  EXPECT_EQ(Entities()[1].mounts[0].reload, 20);
  EXPECT_EQ(Entities()[1].mounts[0].offset.x, 0);
  ExpectNoReports();
}

TEST_F(SpawningTest, FactionsColourTheModel)
{
  SpaceObject blue = Proto(3);
  blue.faction = 1;
  // The spawn runs as the argument of the index, so the vector has finished growing before the
  // element is read. Only the object pointer is kept, not a reference to the record.
  TYN::cObject3D* object = Object(Entities()[size_t(SpawnSpaceObject(blue, 0, 0, 0, 1))].objectId);
  EXPECT_EQ(object->GetRed(), 0);
  EXPECT_EQ(object->GetGreen(), 0);
  EXPECT_EQ(object->GetBlue(), 128);
  EXPECT_EQ(object->GetAlpha(), 0);

  // Faction 3 has no colour of its own and gets the same 16 in each channel as a spawn without a
  // faction.
  SpaceObject neutral = Proto(2);
  neutral.faction = 3;
  object = Object(Entities()[size_t(SpawnSpaceObject(neutral, 0, 0, 0, 1))].objectId);
  EXPECT_EQ(object->GetRed(), 16);
  EXPECT_EQ(object->GetGreen(), 16);
  EXPECT_EQ(object->GetBlue(), 16);

  // Faction 2: a random dark colour, each channel 0 to 128.
  std::srand(7);
  bool varied = false;
  int first = -1;
  for (int i = 0; i < 20; ++i) {
    SpaceObject dark = Proto(2);
    dark.faction = 2;
    object = Object(Entities()[size_t(SpawnSpaceObject(dark, 0, 0, 0, 1))].objectId);
    for (int channel : {object->GetRed(), object->GetGreen(), object->GetBlue()}) {
      EXPECT_GE(channel, 0);
      EXPECT_LE(channel, 128);
      // The first channel drawn is the yardstick: one different value among the 60 channels of the
      // 20 ships is enough to rule out a fixed grey.
      if (first < 0) first = channel;
      if (channel != first) varied = true;
    }
    EXPECT_EQ(object->GetAlpha(), 0);
  }
  EXPECT_TRUE(varied);
  ExpectNoReports();
}

TEST_F(SpawningTest, ANamedObjectKeepsItsName)
{
  SpaceObject named = Proto(4);
  named.name = "Hauler";
  named.faction = 2;
  named.throttle = 40;
  const SpaceObject& o = Entities()[size_t(SpawnSpaceObject(named, 0, 0, 0, 1))];
  EXPECT_EQ(o.name, "Hauler");
  EXPECT_EQ(o.faction, 2);
  EXPECT_EQ(o.throttle, 40);
}

// A universe whose Earth has its children's points, as the drive adds them.
class SpawnGroupTest : public SpawningTest {
 protected:
  void SetUp() override
  {
    SpawningTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the universe is built.
    if (IsSkipped() || HasFatalFailure()) return;
    g_Universe.Build(11, 9e6f);
    // Earth Orbital (a station) and Phobos (an asteroid) around Earth.
    for (int32_t body : {4, 8}) {
      // The tests address these two points as 7 and 8, which relies on Build having made exactly
      // seven points, with the Earth's at 3. A change to the universe's points must be carried
      // over to those numbers.
      NavPoint point(kNavSpawnGroup, body);
      point.name = g_Universe.bodies[size_t(body)].name;
      point.parentNav = 3;
      g_Universe.navPoints.push_back(point);
      // PlaceNavPoint is given the index of the point just pushed, so the push has to come first.
      g_Universe.bodies[size_t(body)].PlaceNavPoint(int32_t(g_Universe.navPoints.size()) - 1);
    }
    g_Game.cameraWorldPos = g_Universe.navPoints[7].position;
    // The camera stands 5000 short of the station's point in z, which puts the station at an
    // engine z of 5000.
    g_Game.cameraWorldPos.z.Add(-5000);
    // The player's ship takes index 0, as the restart spawns it first.
    SpawnSpaceObject(Proto(3), 0, 0, 0, 1);
    g_Game.focusIndex = 0;
    // The stations' signs take the plane that start-up makes.
    g_Game.holo.CreatePlane();
    tyn_test::TakeReports();
  }
};

TEST_F(SpawnGroupTest, AStationIsSpawnedForItsPoint)
{
  g_Universe.SpawnNavPointObject(7);
  const NavPoint& point = g_Universe.navPoints[7];
  ASSERT_EQ(point.spawnedIndex, 1);
  const SpaceObject& station = Entities()[1];
  EXPECT_EQ(station.name, "Earth Orbital");
  EXPECT_EQ(station.kind, 5);
  // The group is the index of the navigation point, 7, and not that of the body, which is 4.
  EXPECT_EQ(station.spawnGroup, 7);
  EXPECT_EQ(station.scale, 500);
  EXPECT_FLOAT_EQ(station.radius, 3000);
  EXPECT_FLOAT_EQ(station.spin.z, 0.05f);
  EXPECT_EQ(station.spin.x, 0);
  EXPECT_EQ(station.position.x.high, point.position.x.high);
  EXPECT_EQ(station.position.z.low, point.position.z.low);
  // Turned to look at its parent's point: the Earth lies 1000 thousands
  // away, in the plane of the orbits.
  const Vector3 earth = g_Universe.navPoints[3].position.ToCameraRelative();
  const Vector3 at(TYN::GetObjectX(station.objectId), TYN::GetObjectY(station.objectId),
                   TYN::GetObjectZ(station.objectId));
  EXPECT_FLOAT_EQ(at.z, 5000);
  // Its nose: one step along its local Z, taken by the scratch object.
  const uint32_t id = station.objectId, scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, at.x, at.y, at.z);
  TYN::SetObjectRotationQuat(scratch, TYN::GetObjectQuatW(id), TYN::GetObjectQuatX(id),
                             TYN::GetObjectQuatY(id), TYN::GetObjectQuatZ(id));
  TYN::MoveObjectLocalZ(scratch, 1);
  const Vector3 forward =
      Vector3(TYN::GetObjectX(scratch), TYN::GetObjectY(scratch), TYN::GetObjectZ(scratch)) - at;
  Vector3 toEarth = earth - at;
  toEarth.Normalize();
  // The tolerance leaves room for float rounding: near z = 5000 neighbouring floats are about
  // 0.0005 apart, so a step of length 1 cannot be recovered more exactly.
  EXPECT_NEAR(forward.x, toEarth.x, 1e-3);
  EXPECT_NEAR(forward.y, toEarth.y, 1e-3);
  EXPECT_NEAR(forward.z, toEarth.z, 1e-3);

  g_Universe.SpawnNavPointObject(8);
  const SpaceObject& phobos = Entities()[2];
  EXPECT_EQ(phobos.name, "Phobos");
  EXPECT_EQ(phobos.kind, 1);
  EXPECT_EQ(phobos.spawnGroup, 8);
  EXPECT_EQ(phobos.scale, 1100);
  EXPECT_FLOAT_EQ(phobos.spin.z, 0.001f);
  // An asteroid keeps the spawn's half turn about X.
  EXPECT_NEAR(std::fabs(TYN::GetObjectQuatX(phobos.objectId)), 1, 1e-6);
  ExpectNoReports();
}

// Each return to a spawn group's point spawns its object again: unloading
// the point must remove the one before, or they pile up on the spot.
TEST_F(SpawnGroupTest, UnloadingThePointRemovesItsObject)
{
  // Counted before the first visit, so that each later visit can be held to one object more and no
  // growth.
  const size_t objects = ObjectCount();
  for (int visit = 0; visit < 4; ++visit) {
    SCOPED_TRACE(visit);
    g_Universe.SpawnNavPointObject(7);
    EXPECT_EQ(g_Universe.navPoints[7].spawnedIndex, 1);
    EXPECT_TRUE(Entities()[1].alive);
    g_Universe.navPoints[7].Unload(7);
    EXPECT_FALSE(Entities()[1].alive);
    EXPECT_EQ(g_Universe.navPoints[7].spawnedIndex, -1);
    EXPECT_EQ(g_Universe.navPoints[7].state, 0);
    // Unloading marks the entity dead and leaves it in the vector, so the indices of other
    // entities stay valid. The next visit takes slot 1 again instead of adding a third entity.
    EXPECT_EQ(Entities().size(), 2u);
    // Exactly one entry also shows that the spawn takes the slot off the list; otherwise 1 would
    // be listed once more after each visit.
    EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>{1});
    // The dead station's object is still there until its slot is reused.
    EXPECT_EQ(ObjectCount(), objects + 1);
  }
  ExpectNoReports();
}

TEST_F(SpawningTest, TheScratchObjectIsRemade)
{
  const uint32_t first = g_ScratchObject.objectId;
  ASSERT_NE(Object(first), nullptr);
  EXPECT_EQ(g_ScratchObject.size, 1);
  const size_t objects = ObjectCount();
  g_ScratchObject.Create(2, 5);
  // The old plane went, and its ID was given back and taken again.
  EXPECT_EQ(g_ScratchObject.objectId, first);
  // An unchanged count shows that the old plane was deleted, which the equal ID alone would not
  // prove.
  EXPECT_EQ(ObjectCount(), objects);
  // The size kept is the larger side, whichever it is: 5 for a plane of 2 by 5, and 3 for the 3 by
  // 1 below.
  EXPECT_EQ(g_ScratchObject.size, 5);
  TYN::cObject3D* plane = Object(g_ScratchObject.objectId);
  EXPECT_FLOAT_EQ(plane->GetSizeMaxX() - plane->GetSizeMinX(), 2);
  EXPECT_FLOAT_EQ(plane->GetSizeMaxY() - plane->GetSizeMinY(), 5);
  EXPECT_FALSE(plane->GetFlags() & TYN::cObject3D::kCollision);
  EXPECT_FALSE(plane->GetFlags() & TYN::cObject3D::kCastShadow);
  EXPECT_FALSE(plane->GetFlags() & TYN::cMeshOwner::kReceiveShadow);
  g_ScratchObject.Create(3, 1);
  EXPECT_EQ(g_ScratchObject.size, 3);
  ExpectNoReports();
}

}  // namespace
