// The entity list: slots freed by removal and reused by the spawner, what a
// removal clears and deletes, what navigation points release, and copies
// of records.
#include "game/objects/EntityList.h"
#include "game/objects/Spawning.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

// Tests work on the global entity list, free slots and assets through the base fixture. Index 0
// counts as the player's ship, so the first object spawned takes that place.
class EntityListTest : public AssetSpaceTest {
 protected:
  // Returns the list index the spawner chose, either a reused free slot or the end of the list. In
  // these tests kind 5 is a station, while kind 3 serves as a ship.
  static int32_t Spawn(int32_t kind)
  {
    SpaceObject proto;
    proto.kind = kind;
    return SpawnSpaceObject(proto, 0, 0, 0, 1);
  }
};

TEST_F(EntityListTest, EraseIgnoresPositionsOutsideTheList)
{
  struct Case {
    int32_t position;
    std::vector<int32_t> left;
  };
  // Position 4 equals the length and is already outside, as is -1; both leave the list whole.
  const Case cases[] = {
      {0, {4, 6, 9}}, {2, {3, 4, 9}}, {3, {3, 4, 6}}, {4, {3, 4, 6, 9}}, {-1, {3, 4, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::vector<int32_t> list = {3, 4, 6, 9};
    // One table checks both the plain number list and the entity list. The kinds below carry the
    // same four numbers, so the expected remainder fits both.
    EraseIndexAt(list, c.position);
    EXPECT_EQ(list, c.left);

    EntityList entities;
    for (int32_t kind : {3, 4, 6, 9}) {
      SpaceObject o;
      o.kind = kind;
      entities.objects.push_back(o);
    }
    entities.Erase(c.position);
    std::vector<int32_t> kinds;
    for (const SpaceObject& o : entities.objects) kinds.push_back(o.kind);
    EXPECT_EQ(kinds, c.left);
  }
}

TEST_F(EntityListTest, FreedSlotsAreReusedLowestFirstButNeverThePlayersOrTheFocus)
{
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Spawn(3), i);
  // Object 3 gets the focus, so its slot must stay unused later even when it is free.
  g_Game.focusIndex = 3;
  std::vector<uint32_t> ids;
  for (const SpaceObject& o : Entities()) ids.push_back(o.objectId);

  // Removing keeps every index and the list's length.
  Entities()[2].Remove(2);
  EXPECT_EQ(Entities().size(), 5u);
  EXPECT_FALSE(Entities()[2].alive);
  // Other objects stay where they were, since targets, lights and the focus refer to them by
  // index; a removal that shifted the list would redirect all of these.
  for (int32_t i : {0, 1, 3, 4}) EXPECT_EQ(Entities()[size_t(i)].objectId, ids[size_t(i)]);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({2}));

  // Set to 1 so that the return to 0 after the spawn can be seen: reusing a slot restarts the
  // reclaim step's count and cursor.
  g_Game.reclaimCounter = 1;
  g_Game.reclaimCursor = 1;
  EXPECT_EQ(Spawn(2), 2);
  EXPECT_TRUE(Entities()[2].alive);
  EXPECT_EQ(Entities()[2].kind, 2);
  EXPECT_TRUE(g_Game.freeSlots.empty());
  EXPECT_EQ(g_Game.reclaimCounter, 0);
  EXPECT_EQ(g_Game.reclaimCursor, 0);

  // The smallest usable slot wins, wherever it stands in the list; the
  // player's and the focus object's are left alone.
  for (int32_t i : {4, 0, 3, 1}) Entities()[size_t(i)].Remove(i);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({4, 0, 3, 1}));
  // Free are 4, 0, 3 and 1. Slot 0 is the player's and 3 has the focus, so 1 is the lowest usable
  // one and 4 the next. After that only the two protected slots are left, and the third spawn has
  // to extend the list to index 5.
  EXPECT_EQ(Spawn(1), 1);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({4, 0, 3}));
  EXPECT_EQ(Spawn(1), 4);
  EXPECT_EQ(Spawn(1), 5);
  EXPECT_EQ(Entities().size(), 6u);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({0, 3}));
  EXPECT_FALSE(Entities()[0].alive);
  EXPECT_FALSE(Entities()[3].alive);
  ExpectNoReports();
}

// Combat can destroy a record that is already dead; were its slot listed
// twice, two spawns would share it and the reclaim step would later delete
// the live object through the second entry.
TEST_F(EntityListTest, RemovingADeadRecordDoesNothing)
{
  for (int i = 0; i < 3; ++i) Spawn(3);
  Entities()[1].Remove(1);
  // A removal that takes effect sets this to 0, so finding 1 afterwards shows that the second call
  // returned early.
  g_Game.reclaimCounter = 1;
  Entities()[1].Remove(1);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({1}));
  EXPECT_EQ(g_Game.reclaimCounter, 1);
  // Slot 1 is handed out once; the next spawn goes to the end at index 3 instead of sharing it.
  EXPECT_EQ(Spawn(2), 1);
  EXPECT_EQ(Spawn(2), 3);
  EXPECT_TRUE(g_Game.freeSlots.empty());
  ExpectNoReports();
}

// The reclaim step deletes a dead record's hidden object some frames after
// the removal; a spawn into the slot before then must not lose it.
TEST_F(EntityListTest, ReusingASlotDeletesTheDeadRecordsObject)
{
  for (int i = 0; i < 3; ++i) Spawn(3);
  // Both counts are taken with all three objects alive. One object deleted and one created must
  // bring them back to the same numbers.
  const size_t objects = ObjectCount();
  const int32_t liveObjects = g_Assets.liveObjects;
  const uint32_t dead = Entities()[1].objectId;
  Entities()[1].Remove(1);
  // Removal only hides the object. Its ID stays in the record until the reclaim step or a spawn
  // into the slot deletes it.
  EXPECT_NE(Object(dead), nullptr);
  EXPECT_FALSE(Object(dead)->GetFlags() & TYN::cMeshOwner::kVisible);

  EXPECT_EQ(Spawn(4), 1);
  // The new object has an ID of its own; had it taken over the old one, this lookup would find it.
  EXPECT_EQ(Object(dead), nullptr);
  EXPECT_NE(Object(Entities()[1].objectId), nullptr);
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(g_Assets.liveObjects, liveObjects);
  // The freed ID is the next one handed out.
  EXPECT_EQ(g_Assets.NextId(kIdObject), int32_t(dead));

  // A record already reclaimed has no object left to delete.
  Entities()[2].Remove(2);
  // Does by hand what leaves a record reclaimed: the object is released and its ID set to 0. The
  // spawn must then skip the deletion.
  ReleaseObjectId(Entities()[2].objectId);
  Entities()[2].objectId = 0;
  EXPECT_EQ(Spawn(2), 2);
  ExpectNoReports();
}

TEST_F(EntityListTest, RemoveClearsTheRecordAndReleasesWhatItOwns)
{
  Spawn(3);
  Spawn(4);
  // The reference is taken after the last spawn, because a spawn that extends the list could move
  // the records.
  SpaceObject& o = Entities()[1];
  const uint32_t owned = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(owned, 1, 1, 1);
  const uint32_t image = uint32_t(g_Assets.GetImage("tiles"));
  // The last two entries name an object and an image that were not created here, so the release
  // has to step over IDs that no longer exist.
  o.ownedResources = {{kOwnedObject, owned}, {kOwnedImage, image}, {kOwnedObject, 999}, {kOwnedImage, 998}};
  o.speed = 0.4f;
  o.throttle = 60;
  o.target.index = 0;
  o.target.kind = 1;
  o.target.mode = 3;
  o.target.distance = 12;
  o.target.timer = 40;
  o.target.relation = 3;
  o.target.useOffset = true;
  o.target.offset = Vector3(1, 2, 3);
  o.target.turnBias = 150;
  o.spin = Vector3(1, 2, 3);
  o.heading = Vector3(4, 5, 6);
  o.nearby = {0};
  o.orders.resize(2);
  o.nextMount = 2;
  o.engineSound = 4242;  // an instance that has ended
  o.faction = 2;
  g_Game.reclaimCounter = 1;
  const int32_t liveImages = g_Assets.liveImages;

  o.Remove(1);
  EXPECT_FALSE(o.alive);
  EXPECT_FALSE(Object(o.objectId)->GetFlags() & TYN::cMeshOwner::kVisible);
  EXPECT_EQ(o.speed, 0);
  EXPECT_EQ(o.throttle, 0);
  EXPECT_EQ(o.target.index, -1);
  EXPECT_EQ(o.target.kind, 0);
  EXPECT_EQ(o.target.mode, 0);
  EXPECT_EQ(o.target.distance, 0);
  EXPECT_EQ(o.target.timer, 0);
  EXPECT_EQ(o.target.relation, 0);
  EXPECT_FALSE(o.target.useOffset);
  EXPECT_EQ(o.target.offset.z, 0);
  EXPECT_EQ(o.spin.y, 0);
  EXPECT_EQ(o.heading.z, 0);
  EXPECT_TRUE(o.nearby.empty());
  EXPECT_TRUE(o.orders.empty());
  EXPECT_TRUE(o.mounts.empty());
  EXPECT_TRUE(o.ownedResources.empty());
  EXPECT_FALSE(o.isShip);
  EXPECT_EQ(o.nextMount, 0);
  EXPECT_EQ(o.clearance, 0);
  EXPECT_EQ(o.engineSound, 0u);
  // The faction is not cleared, so a dead record can still be asked which side it was on.
  EXPECT_EQ(o.faction, 2);
  EXPECT_EQ(Object(owned), nullptr);
  EXPECT_FALSE(TYN::GetImageExists(image));
  // Down by exactly one: the missing image 998 is not counted as released.
  EXPECT_EQ(g_Assets.liveImages, liveImages - 1);
  EXPECT_EQ(g_Game.reclaimCounter, 0);
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({1}));
  ExpectNoReports();
}

TEST_F(EntityListTest, ARemovedStationTakesItsLightsWithIt)
{
  Spawn(3);
  Spawn(5);
  Spawn(5);
  // Lights 1 to 4 exist. Light 7, named in the list below, is not created, so its entry must go
  // without a light to delete.
  for (unsigned int light = 1; light <= 4; ++light) TYN::CreatePointLight(light, 0, 0, 0, 10, 1, 1, 1);
  // Lights of stations 1 and 2, and one whose light is already gone.
  g_Game.holoLights = {
      {1, Vector3(), 1}, {2, Vector3(), 2}, {1, Vector3(), 3}, {1, Vector3(), 7}, {2, Vector3(), 4}};

  Entities()[1].Remove(1);
  // Station 1 had lights 1, 3 and 7, and all three entries go. Those of station 2 keep their
  // order.
  ASSERT_EQ(g_Game.holoLights.size(), 2u);
  EXPECT_EQ(g_Game.holoLights[0].lightId, 2u);
  EXPECT_EQ(g_Game.holoLights[1].lightId, 4u);
  EXPECT_FALSE(TYN::GetPointLightExists(1));
  EXPECT_TRUE(TYN::GetPointLightExists(2));
  EXPECT_FALSE(TYN::GetPointLightExists(3));
  EXPECT_TRUE(TYN::GetPointLightExists(4));

  // A ship under a light's index keeps it: only stations carry lights.
  g_Game.holoLights[0].entityIndex = 0;
  // Object 0 is of kind 3, so the entry now under its index stays, along with light 2.
  Entities()[0].Remove(0);
  EXPECT_EQ(g_Game.holoLights.size(), 2u);
  EXPECT_TRUE(TYN::GetPointLightExists(2));
  ExpectNoReports();
}

TEST_F(EntityListTest, ASolarBodysPointReleasesItsObjects)
{
  g_Universe.Build(11, 9e6f);
  SolarBody& jupiter = g_Universe.bodies[10];
  jupiter.object = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(jupiter.object, 1, 1, 1);
  jupiter.extra = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(jupiter.extra, 1, 1, 1);
  jupiter.image = uint32_t(g_Assets.GetImage("asteroid"));
  jupiter.ringImage = uint32_t(g_Assets.GetImage("random"));
  // Copied first, because the release sets the body's own fields to 0 and the IDs could not be
  // looked up afterwards.
  const uint32_t object = jupiter.object, extra = jupiter.extra, image = jupiter.image,
                 ring = jupiter.ringImage;
  g_Universe.navPoints[5].spawnedIndex = 4;

  g_Universe.navPoints[5].Release(5);
  EXPECT_EQ(Object(object), nullptr);
  EXPECT_EQ(Object(extra), nullptr);
  EXPECT_FALSE(TYN::GetImageExists(image));
  EXPECT_FALSE(TYN::GetImageExists(ring));
  // Zeroed IDs are what makes a second release harmless: nothing is left that could be deleted
  // twice, even if an ID has been given out again.
  EXPECT_EQ(jupiter.object, 0u);
  EXPECT_EQ(jupiter.extra, 0u);
  EXPECT_EQ(jupiter.image, 0u);
  EXPECT_EQ(jupiter.ringImage, 0u);
  EXPECT_EQ(g_Universe.navPoints[5].spawnedIndex, -1);
  // Twice is harmless.
  g_Universe.navPoints[5].Release(5);

  // The sun's extra is its light.
  TYN::CreatePointLight(3, 0, 0, 0, 10, 1, 1, 1);
  // The same field holds an object for the other body but a point light here, so the release has
  // to treat the sun differently.
  g_Universe.bodies[0].extra = 3;
  const uint32_t sun = g_Universe.bodies[0].object;
  g_Universe.navPoints[0].Release(0);
  EXPECT_FALSE(TYN::GetPointLightExists(3));
  EXPECT_EQ(Object(sun), nullptr);

  // A point without a body releases nothing but its spawned index.
  NavPoint lost(1, -1);
  lost.spawnedIndex = 2;
  lost.Release(9);
  EXPECT_EQ(lost.spawnedIndex, -1);
  ExpectNoReports();
}

TEST_F(EntityListTest, ASpawnGroupsPointRemovesItsObjects)
{
  for (int i = 0; i < 4; ++i) Spawn(1);
  Entities()[1].spawnGroup = 6;
  Entities()[2].spawnGroup = 5;
  Entities()[3].spawnGroup = 6;
  // Object 3 belongs to the group but is already dead when the point is released.
  Entities()[3].Remove(3);
  NavPoint point(kNavSpawnGroup, 4);
  point.spawnedIndex = 1;
  // The group is chosen by the number passed in, 6, and not by the 4 the point was made with.
  // Object 2 in group 5 stays.
  point.Release(6);
  EXPECT_TRUE(Entities()[0].alive);
  EXPECT_FALSE(Entities()[1].alive);
  EXPECT_TRUE(Entities()[2].alive);
  // Slot 3 was listed by its own removal and is not added again; the release adds only slot 1.
  EXPECT_EQ(g_Game.freeSlots, std::vector<int32_t>({3, 1}));
  EXPECT_EQ(point.spawnedIndex, -1);
}

TEST_F(EntityListTest, UnloadingKeepsThePointsThatNeverUnload)
{
  struct Case {
    int32_t persistence;
    bool released;
  };
  // Persistence 2 marks a point that keeps its objects, state and spawned index when unloaded.
  const Case cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persistence);
    Spawn(1);
    const int32_t index = int32_t(Entities().size()) - 1;
    Entities().back().spawnGroup = 3;
    NavPoint point(kNavSpawnGroup, 4);
    point.persistence = c.persistence;
    point.state = 3;
    point.spawnedIndex = index;
    point.trafficSpawned = true;
    point.Unload(3);
    EXPECT_EQ(!Entities()[size_t(index)].alive, c.released);
    EXPECT_EQ(point.state, c.released ? 0 : 3);
    EXPECT_EQ(point.spawnedIndex, c.released ? -1 : index);
    // Cleared in all three cases, even for the point that otherwise stays loaded.
    EXPECT_FALSE(point.trafficSpawned);
    // With no free slots the next spawn extends the list, so its object is again the one at the
    // back.
    g_Game.freeSlots.clear();
  }
}

TEST_F(EntityListTest, CopiesAreDeepAndSelfAssignmentKeepsTheRecord)
{
  SpaceObject o;
  o.name = "Hauler";
  o.nearby = {1, 2};
  o.orders.resize(3);
  o.orders[1].type = 7;
  o.mounts.resize(2);
  o.mounts[1].damage = 3;
  o.ownedResources = {{kOwnedImage, 5}};
  o.exhaustPoints = {Vector3(1, 2, 3)};
  o.target.index = 4;
  o.target.aimPoint = Vector3(7, 8, 9);
  o.position.x.high = 1e9;

  // The changes to the copy below must not reach the original: text, orders and mounts are held by
  // value in each record.
  SpaceObject copy = o;
  copy.name += "!";
  copy.orders[1].type = 2;
  copy.mounts.clear();
  EXPECT_EQ(o.name, "Hauler");
  EXPECT_EQ(o.orders[1].type, 7);
  EXPECT_EQ(o.mounts.size(), 2u);
  EXPECT_EQ(copy.target.aimPoint.y, 8);
  EXPECT_EQ(copy.position.x.high, 1e9);

  // Assigning through a reference keeps compilers from warning about the plain "o = o". An
  // assignment that cleared its lists before copying would lose them here.
  SpaceObject& self = o;
  o = self;
  EXPECT_EQ(o.name, "Hauler");
  EXPECT_EQ(o.nearby, std::vector<int32_t>({1, 2}));
  EXPECT_EQ(o.orders.size(), 3u);
  EXPECT_EQ(o.mounts[1].damage, 3);
  EXPECT_EQ(o.ownedResources.size(), 1u);
  EXPECT_EQ(o.exhaustPoints[0].z, 3);
  EXPECT_EQ(o.target.index, 4);

  SpaceObject moved;
  // After this the copy is not read again, since a moved-from record has no promised contents.
  moved = std::move(copy);
  EXPECT_EQ(moved.name, "Hauler!");
  EXPECT_EQ(moved.orders[1].type, 2);
  EXPECT_EQ(o.OrderCount(), 3);
}

}  // namespace
