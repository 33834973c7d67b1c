// Flashes: the billboard a flash spawns, its colour over its life, its flight
// while the origin moves, and the object IDs it takes and gives back, the
// same as the registry's probe would choose.
#include <gtest/gtest.h>

#include <vector>

#include "game/combat/CombatTest.h"
#include "game/combat/Flashes.h"

namespace {

using tyn_test::CombatTest;

class Flashes : public CombatTest {
 protected:
  static FlashList& List() { return g_Game.flashes; }
  static std::vector<int> Colour(uint32_t id)
  {
    return {TYN::GetObjectColorRed(id), TYN::GetObjectColorGreen(id), TYN::GetObjectColorBlue(id),
            TYN::GetObjectAlpha(id)};
  }
  static std::vector<uint32_t> Ids()
  {
    std::vector<uint32_t> ids;
    for (const Flash& flash : List().items) ids.push_back(flash.objectId);
    return ids;
  }
  // A flash of the life at the origin.
  static uint32_t SpawnOne(int32_t life = 1000)
  {
    List().Spawn(0, 0, 0, 0, 0, 0, 0, life, 1);
    return List().items.back().objectId;
  }
};

TEST_F(Flashes, AFlashIsAnInstanceOfTheBillboard)
{
  const int32_t live = g_Assets.liveObjects;
  List().Spawn(1, 2, 3, 10, 20, 30, 0.5f, 40, 80);
  ASSERT_EQ(List().items.size(), 1u);
  const Flash& flash = List().items[0];
  TYN::cObject3D* object = Object(flash.objectId);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetInstanceSource(), Object(g_Universe.dustBillboard));
  EXPECT_NEAR(object->GetLocalScale().x, 80, 1e-4f);
  EXPECT_NEAR(object->GetLocalScale().z, 80, 1e-4f);
  EXPECT_EQ(ObjectPosition(flash.objectId).x, 1);
  EXPECT_EQ(ObjectPosition(flash.objectId).y, 2);
  EXPECT_EQ(ObjectPosition(flash.objectId).z, 3);
  EXPECT_FALSE(CollisionOn(flash.objectId));
  EXPECT_TRUE(object->GetFlags() & TYN::cMeshOwner::kVisible);
  EXPECT_EQ(flash.angles.y, 20);
  EXPECT_FLOAT_EQ(flash.speed, 0.5f);
  EXPECT_EQ(flash.step, 0);
  EXPECT_EQ(flash.life, 40);
  EXPECT_EQ(g_Assets.liveObjects, live + 1);
  ExpectNoReports();
}

TEST_F(Flashes, AFlashBrightensForFiveStepsHoldsAndFades)
{
  struct Row {
    int frame;
    std::vector<int> colour;  // empty: deleted
  };
  struct Case {
    const char* what;
    int32_t life;
    std::vector<Row> rows;
  } cases[] = {
      {"a life of 7",
       7,
       {{1, {25, 12, 0, 25}},
        {2, {50, 24, 0, 50}},
        {4, {100, 48, 0, 100}},
        {5, {125, 60, 0, 125}},
        {7, {125, 60, 0, 125}},
        {8, {120, 60, 0, 120}},
        {9, {115, 57, 0, 115}},
        {31, {5, 2, 0, 5}},
        {32, {}}}},
      {"a life of 2",
       2,
       {{1, {25, 12, 0, 25}}, {2, {50, 24, 0, 50}}, {3, {45, 22, 0, 45}}, {11, {5, 2, 0, 5}}, {12, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t live = g_Assets.liveObjects;
    const uint32_t id = SpawnOne(c.life);
    int frame = 0;
    for (const Row& row : c.rows) {
      SCOPED_TRACE(row.frame);
      while (frame < row.frame) {
        ExplosionFlashes::Update(0, 0, 0);
        ++frame;
      }
      if (row.colour.empty()) {
        EXPECT_TRUE(List().items.empty());
        EXPECT_FALSE(TYN::GetObjectExists(id));
        EXPECT_EQ(g_Assets.liveObjects, live);
      } else {
        ASSERT_EQ(List().items.size(), 1u);
        EXPECT_EQ(Colour(id), row.colour);
      }
    }
  }
}

TEST_F(Flashes, AFlashFliesOnInTheWorldFacingTheCamera)
{
  TYN::SetCameraRotation(1, 10, 20, 0);
  // Nose along +x at 2 a frame; the origin moves by (1, 0, 3) a frame.
  List().Spawn(0, 0, 0, 0, 90, 0, 2, 2, 1);
  const uint32_t id = List().items[0].objectId;
  ExplosionFlashes::Update(1, 0, 3);
  EXPECT_NEAR(TYN::GetObjectX(id), 1, 1e-4f);
  EXPECT_NEAR(TYN::GetObjectZ(id), -3, 1e-4f);
  EXPECT_NEAR(TYN::GetObjectAngleX(id), 10, 1e-3f);
  EXPECT_NEAR(TYN::GetObjectAngleY(id), 20, 1e-3f);
  ExplosionFlashes::Update(1, 0, 3);
  EXPECT_NEAR(TYN::GetObjectX(id), 2, 1e-4f);
  EXPECT_NEAR(TYN::GetObjectZ(id), -6, 1e-4f);
  // Fading, it neither moves nor turns.
  TYN::SetObjectRotation(id, 0, 0, 0);
  ExplosionFlashes::Update(1, 0, 3);
  EXPECT_NEAR(TYN::GetObjectX(id), 2, 1e-4f);
  EXPECT_NEAR(TYN::GetObjectAngleY(id), 0, 1e-3f);
  EXPECT_GE(List().flicker, 90);
  EXPECT_LE(List().flicker, 110);
}

TEST_F(Flashes, FlashesTakeTheIdsTheRegistrysProbeWouldChoose)
{
  // The registry's next free object ID is the first ID at or above its
  // counter under which no object exists, and a freed ID is the next one.
  const uint32_t first = SpawnOne();
  std::vector<uint32_t> expected;
  for (uint32_t id = first; id < first + 5; ++id) expected.push_back(id);
  for (int i = 1; i < 5; ++i) SpawnOne();
  EXPECT_EQ(Ids(), expected);
  // Another object among them, then three more flashes.
  const uint32_t other = uint32_t(g_Assets.NextId(kIdObject));
  EXPECT_EQ(other, first + 5);
  TYN::CreateObjectBox(other, 1, 1, 1);
  for (int i = 0; i < 3; ++i) expected.push_back(SpawnOne());
  EXPECT_EQ(expected.back(), first + 8);

  // The second flash fades away: its ID comes next, then the first free
  // one past every flash and the other object.
  List().items[1].step = List().items[1].life;
  TYN::SetObjectColor(List().items[1].objectId, 0, 0, 0, 5);
  ExplosionFlashes::Update(0, 0, 0);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(Ids(), expected);
  EXPECT_EQ(SpawnOne(), first + 1);
  EXPECT_EQ(SpawnOne(), first + 9);
  // The other object given back: its ID next.
  g_Assets.GiveBack(kIdObject, other);
  EXPECT_EQ(SpawnOne(), other);

  // The list emptied elsewhere, its objects released: their IDs again.
  for (const Flash& flash : List().items) ReleaseObjectId(flash.objectId);
  List().items.clear();
  EXPECT_EQ(SpawnOne(), first);
  EXPECT_EQ(SpawnOne(), first + 1);
  ExpectNoReports();
}

TEST_F(Flashes, SpentFlashesLeaveAndTheOthersKeepTheirOrder)
{
  std::vector<uint32_t> ids;
  for (int32_t life : {100, 0, 100, 0, 0, 100}) ids.push_back(SpawnOne(life));
  for (const Flash& flash : List().items) TYN::SetObjectColor(flash.objectId, 0, 0, 0, 5);
  ExplosionFlashes::Update(0, 0, 0);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{ids[0], ids[2], ids[5]}));
  for (size_t i : {1, 3, 4}) EXPECT_FALSE(TYN::GetObjectExists(ids[i]));
}

}  // namespace
