// The radar: a contact for every object within 1100 of the player's ship,
// with its direction in the ship's frame and its relation, the player's
// target marked and selected, the nearest distance of all; and the contacts
// drawn on the backdrop, read back from the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "support/SpaceTest.h"
#include "render/Renderer.h"
#include "scene2d/face/Lines.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::SpaceFixture;
using tyn_test::SpaceTest;

class Radars : public SpaceTest {
 protected:
  static Radar& TheRadar() { return g_SpaceState.radar; }
  // The radar as the playing frame leaves it before the entity pass.
  static void NewFrame()
  {
    TheRadar().contacts.clear();
    TheRadar().selected = -1;
    TheRadar().nearest = 0;
    TheRadar().hostileInRange = false;
  }
};

TEST_F(Radars, ObjectsWithin1100AreContactsWithTheirRelations)
{
  struct Case {
    const char* what;
    float playerYaw;
    Vector3 at;
    float distance;
    int32_t faction;  // the player's is 1
    bool contact;
    Vector3 direction;
    int32_t relation;
    bool hostile;
  } cases[] = {
      {"a neutral object", 0, Vector3(500, 0, 0), 500, 0, true, Vector3(-500, 0, 0), 1, false},
      {"a friend above", 0, Vector3(0, 300, 0), 300, 1, true, Vector3(0, -300, 0), 2, false},
      {"a hostile ahead", 0, Vector3(0, 0, 700), 700, 2, true, Vector3(0, 0, -700), 3, true},
      // Turned to face +X, the ship has -Z on its right.
      {"an object to the right of a turned ship", 90, Vector3(0, 0, -500), 500, 0, true, Vector3(-500, 0, 0),
       1, false},
      {"just inside the range", 0, Vector3(1099.9f, 0, 0), 1099.9f, 1, true, Vector3(-1099.9f, 0, 0), 2,
       false},
      {"at the range", 0, Vector3(1100, 0, 0), 1100, 2, false, Vector3(), 0, false},
      {"beyond the range", 0, Vector3(0, -1500, 0), 1500, 2, false, Vector3(), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game = Game();
    const int32_t player = AddEntity(kKindFighter, Vector3(), 10, Vector3(0, c.playerYaw, 0));
    Entity(player).faction = 1;
    const int32_t other = AddEntity(kKindShuttle, c.at);
    Entity(other).faction = c.faction;
    TheRadar().UpdateContact(other);
    EXPECT_FLOAT_EQ(TheRadar().nearest, c.distance);
    EXPECT_EQ(TheRadar().hostileInRange, c.hostile);
    EXPECT_EQ(TheRadar().selected, -1);
    ASSERT_EQ(TheRadar().contacts.size(), c.contact ? 1u : 0u);
    if (!c.contact) continue;
    const RadarContact& contact = TheRadar().contacts[0];
    EXPECT_NEAR(contact.x, c.direction.x, 0.01f);
    EXPECT_NEAR(contact.y, c.direction.y, 0.01f);
    EXPECT_NEAR(contact.z, c.direction.z, 0.01f);
    EXPECT_EQ(contact.relation, c.relation);
  }
}

TEST_F(Radars, ThePlayersTargetIsMarkedAndSelected)
{
  const int32_t player = AddEntity(kKindFighter, Vector3());
  const int32_t a = AddEntity(kKindShuttle, Vector3(100, 0, 0));
  const int32_t b = AddEntity(kKindShuttle, Vector3(200, 0, 0));
  const int32_t c = AddEntity(kKindShuttle, Vector3(300, 0, 0));
  Entity(b).faction = 2;
  Entity(player).faction = 1;
  // An entity target, then a navigation point whose spawned object is c.
  NavPoint point(2, 4);
  point.spawnedIndex = c;
  g_Universe.navPoints.push_back(point);
  struct Case {
    const char* what;
    int32_t kind, index;
    std::vector<int32_t> relations;
    int32_t selected;
  } cases[] = {
      {"an entity", 1, b, {1, 4, 1}, 1},
      {"a navigation point", 2, 0, {1, 3, 4}, 2},
      {"nothing", 0, -1, {1, 3, 1}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewFrame();
    Entity(player).target.kind = k.kind;
    Entity(player).target.index = k.index;
    for (int32_t i : {a, b, c}) TheRadar().UpdateContact(i);
    std::vector<int32_t> relations;
    for (const RadarContact& contact : TheRadar().contacts) relations.push_back(contact.relation);
    EXPECT_EQ(relations, k.relations);
    EXPECT_EQ(TheRadar().selected, k.selected);
    EXPECT_FLOAT_EQ(TheRadar().nearest, 100);
  }
}

TEST_F(Radars, TheNearestDistanceCountsObjectsBeyondTheRange)
{
  AddEntity(kKindFighter, Vector3());
  const int32_t far = AddEntity(kKindAsteroid, Vector3(0, 0, 2100));
  const int32_t farther = AddEntity(kKindAsteroid, Vector3(0, 0, -1500));
  const int32_t near = AddEntity(kKindAsteroid, Vector3(900, 0, 0));
  TheRadar().UpdateContact(far);
  EXPECT_FLOAT_EQ(TheRadar().nearest, 2100);
  TheRadar().UpdateContact(farther);
  EXPECT_FLOAT_EQ(TheRadar().nearest, 1500);
  EXPECT_TRUE(TheRadar().contacts.empty());
  TheRadar().UpdateContact(near);
  EXPECT_FLOAT_EQ(TheRadar().nearest, 900);
  EXPECT_EQ(TheRadar().contacts.size(), 1u);
}

// Contacts drawn in a started engine's window, one screen pixel a unit.
constexpr int kRadarWidth = 200, kRadarHeight = 100;

class RadarDrawing : public SpaceFixture<tyn_test::StartedEngineTest<kRadarWidth, kRadarHeight>> {
 protected:
  void SetUp() override
  {
    SpaceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetVirtualResolution(kRadarWidth, kRadarHeight);
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
  }

  // The pixel at (x, y) of the window, rows from the top.
  static std::vector<int> Pixel(int x, int y)
  {
    unsigned char* data = nullptr;
    cRenderer::ReadScreenPixels(&data, 0, 0, kRadarWidth, kRadarHeight);
    const unsigned char* p = data + (size_t(kRadarHeight - 1 - y) * kRadarWidth + x) * 4;
    std::vector<int> rgb(p, p + 3);
    delete[] data;
    return rgb;
  }
};

TEST_F(RadarDrawing, AContactIsABoxInTheColourOfItsRelationOnItsStalk)
{
  Radar& radar = g_SpaceState.radar;
  radar.centreX = 100;
  radar.centreY = 40;
  struct Contact {
    Vector3 at;
    int32_t relation;
  } contacts[] = {
      {Vector3(0, 0, 0), 2},       // at the centre
      {Vector3(-300, 0, 0), 3},    // 30 to the right on screen
      {Vector3(300, 0, 0), 4},     // 30 to the left
      {Vector3(-600, 100, 0), 1},  // up by 100: its box 9.8 lower (the plane is
                                   // tilted by 15 degrees), its stalk 8 up
  };
  for (const Contact& c : contacts) {
    RadarContact contact;
    contact.x = c.at.x;
    contact.y = c.at.y;
    contact.z = c.at.z;
    contact.relation = c.relation;
    radar.contacts.push_back(contact);
  }
  for (int32_t i = 0; i < 4; ++i) radar.DrawContact(i);
  radar.DrawContact(4);  // no such contact
  TYN::Render();
  struct Expected {
    const char* what;
    int x, y;
    std::vector<int> rgb;
  } expected[] = {
      {"friendly", 100, 40, {16, 160, 17}},          {"friendly, box edge", 102, 42, {16, 160, 17}},
      {"outside the box", 104, 40, {0, 0, 0}},       {"hostile", 130, 40, {180, 32, 32}},
      {"the target", 70, 40, {255, 255, 32}},        {"neutral", 160, 50, {180, 180, 180}},
      {"neutral's stalk", 160, 44, {180, 180, 180}}, {"above the stalk", 160, 40, {0, 0, 0}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(Pixel(e.x, e.y), e.rgb);
  }
}

}  // namespace
