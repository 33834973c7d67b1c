// The engine's physics world in a started engine: what engine start makes,
// the walls that follow the virtual screen, the step of each frame with its
// point forces, the ray-cast filter, the destruction listener, the contact
// cursor, and the debug drawer with its pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene2d/Scene2DGL.h"
#include "box2d/box2d.h"
#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "core/base/Thread.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Physics2D.h"
#include "scene2d/physics/PhysicsGlue.h"
#include "support/GLRecorder.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::GLCall;
using tyn_test::GLRecorder;
using tyn_test::RGB;

// The tests share one started engine and its physics world. What engine start made is recorded
// once, before the first test; after that, each test begins on a 320 x 240 virtual screen, and its
// bodies, point forces and changed settings are taken back at the end. Tests add bodies and forces
// through the fixture, advance the world by a direct step or a frame update, and read the outcome
// from the bodies, the recorded GL calls or the pixels. Two unit systems meet here: a virtual unit
// is 0.2 physics units, and y is also divided by the display stretch.
constexpr int kWidth = 320, kHeight = 240;
constexpr float kDt = 1.0f / 60;

struct Box {
  float x, y, halfWidth, halfHeight;
};

// A wall's centre and half-size in physics units.
Box WallBox(TYN::PhysicsWall which)
{
  b2Body* wall = TYN::GetPhysicsWall(which);
  const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(wall->GetFixtureList()->GetShape());
  // SetAsBox puts the corner (+halfWidth, +halfHeight) at index 2, so that vertex is the
  // half-size. This holds only while a wall is a single box centred on its body.
  return {wall->GetPosition().x, wall->GetPosition().y, shape->m_vertices[2].x, shape->m_vertices[2].y};
}

int FixtureCount(const b2Body* body)
{
  int count = 0;
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++count;
  return count;
}

b2Body* AddBox(b2World& world, b2BodyType type, b2Vec2 at, float half = 0.5f)
{
  b2BodyDef def;
  def.type = type;
  def.position = at;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(half, half);
  // Density 1 gives the default 1 x 1 box a mass of 1, which the point force cases rely on. The
  // fixture keeps its own copy of the shape, so a local one will do.
  body->CreateFixture(&box, 1.0f);
  return body;
}

// What engine start made, taken before any test changes it.
struct StartState {
  b2Vec2 gravity;
  int workers = 0, bodies = 0;
  b2Body* anchor = nullptr;
  // Starts at -1 so that a missing anchor cannot pass for one with no fixtures, which is the
  // expected count.
  int anchorFixtures = -1;
  b2Vec2 anchorAt;
  Box walls[TYN::kWallCount];
  int wallFixtures[TYN::kWallCount];
  float wallFriction[TYN::kWallCount], wallDensity[TYN::kWallCount];
  cShader* drawerShader = nullptr;
};

// Holds what a test adds to the shared world. A test that destroys a body or removes a force
// itself must also drop it from the lists here, or TearDown would handle it a second time.
class PhysicsGlue : public tyn_test::StartedEngineTest<kWidth, kHeight> {
 protected:
  static void SetUpTestSuite()
  {
    StartedEngineTest::SetUpTestSuite();
    b2World* world = TYN::GetPhysicsWorld();
    // Without an engine or a world there is nothing to record; SetUp then stops each test by its
    // own checks.
    if (!g_started || !world) return;
    g_start.gravity = world->GetGravity();
    g_start.workers = world->GetWorkerCount();
    g_start.bodies = world->GetBodyCount();
    g_start.anchor = TYN::GetPhysicsAnchor();
    if (g_start.anchor) {
      g_start.anchorFixtures = FixtureCount(g_start.anchor);
      g_start.anchorAt = g_start.anchor->GetPosition();
    }
    for (int i = 0; i < TYN::kWallCount; ++i) {
      b2Body* wall = TYN::GetPhysicsWall(TYN::PhysicsWall(i));
      if (!wall) return;
      g_start.wallFixtures[i] = FixtureCount(wall);
      g_start.walls[i] = WallBox(TYN::PhysicsWall(i));
      g_start.wallFriction[i] = wall->GetFixtureList()->GetFriction();
      g_start.wallDensity[i] = wall->GetFixtureList()->GetDensity();
    }
    g_start.drawerShader = TYN::GetDebugDraw().GetShader();
  }
  static StartState g_start;

  void SetUp() override
  {
    StartedEngineTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // looked for here before the engine is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // One virtual unit per pixel and no stretch.
    TYN::SetVirtualResolution(kWidth, kHeight);
    world = TYN::GetPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // A step made outside a frame leaves its mark for the next update.
    TYN::ClearPhysicsStepMade();
  }
  void TearDown() override
  {
    for (b2Body* body : bodies) world->DestroyBody(body);
    // The table holds plain pointers to the copies AddForce made; removing an item hands its
    // pointer back for deletion.
    for (unsigned int id : forces) delete TYN::g_PointForces.RemoveItem(id);
    TYN::SetPhysicsDebug(false);
    // The cursor may point at a contact that went away with the bodies destroyed above.
    TYN::SetWorldContactCursor(nullptr);
    TYN::GetDebugDraw().SetShader(cShader::GetShaderColor());
    // Null when SetUp stopped early. Both lists are empty in that case, so the loops above did not
    // use it.
    if (world) {
      // The walls of the screen the next test sets.
      TYN::SetVirtualResolution(kWidth, kHeight);
    }
  }

  b2Body* Add(b2BodyType type, b2Vec2 at, float half = 0.5f)
  {
    bodies.push_back(AddBox(*world, type, at, half));
    return bodies.back();
  }
  void AddForce(unsigned int id, const PointForce& force)
  {
    TYN::g_PointForces.AddItem(new PointForce(force), id);
    forces.push_back(id);
  }

  b2World* world = nullptr;
  std::vector<b2Body*> bodies;
  std::vector<unsigned int> forces;
};

StartState PhysicsGlue::g_start;

TEST_F(PhysicsGlue, StartMakesTheWorldItsAnchorAndWallsAroundTheFirstScreen)
{
  EXPECT_EQ(g_start.gravity.x, 0.0f);
  EXPECT_EQ(g_start.gravity.y, 10.0f);
  const int processors = TYN::GetNumProcessors();
  EXPECT_EQ(g_start.workers, processors > 1 ? processors : 1);
  // The anchor and the four walls.
  EXPECT_EQ(g_start.bodies, 5);
  ASSERT_NE(g_start.anchor, nullptr);
  EXPECT_EQ(g_start.anchor->GetType(), b2_staticBody);
  EXPECT_EQ(g_start.anchorFixtures, 0);
  EXPECT_EQ(g_start.anchorAt.x, 0.0f);
  EXPECT_EQ(g_start.anchorAt.y, 0.0f);

  // 0.1 outside each edge of the 100 x 100 screen, y divided by the stretch
  // of the moment (found from the right wall's height).
  const float stretch = 50 * TYN::kPhysicsScale / g_start.walls[TYN::kWallRight].halfHeight;
  // In the order of the wall indices: bottom, right, left, top. A wall is 2 thick, so a centre at
  // 101.1 puts its inner face at 100.1, and one at -1.1 puts it at -0.1.
  const Box expected[] = {
      {50, 101.1f, 50, 1},
      {101.1f, 50, 1, 50},
      {-1.1f, 50, 1, 50},
      {50, -1.1f, 50, 1},
  };
  for (int i = 0; i < TYN::kWallCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(g_start.wallFixtures[i], 1);
    EXPECT_EQ(g_start.wallDensity[i], 0.0f);
    EXPECT_FLOAT_EQ(g_start.wallFriction[i], 0.2f);
    const Box& box = g_start.walls[i];
    EXPECT_NEAR(box.x, expected[i].x * 0.2f, 1e-5f);
    EXPECT_NEAR(box.y, expected[i].y * 0.2f / stretch, 1e-5f);
    EXPECT_NEAR(box.halfWidth, expected[i].halfWidth * 0.2f, 1e-5f);
    EXPECT_NEAR(box.halfHeight, expected[i].halfHeight * 0.2f / stretch, 1e-5f);
  }
  EXPECT_EQ(g_start.drawerShader, cShader::GetShaderColor());
}

TEST_F(PhysicsGlue, WallsFollowTheVirtualScreenAndTheDisplayAspect)
{
  struct Case {
    int width, height;
    float aspect;                  // 0: the screen's own
    Box bottom, right, left, top;  // physics units
  };
  // Here the bottom and right walls touch the screen's edge, while the left and top ones stay 0.1
  // outside: for a width of 1024, the right centre is 1025 x 0.2 = 205 and the left one -1.1 x 0.2
  // = -0.22. The stretch is the display aspect over the screen's own, so 1.0 on 640 x 480 gives
  // 0.75, and the bottom centre is 481 x 0.2 / 0.75 = 128.26667.
  const Case cases[] = {
      // Stretch 1: bottom centre (512, 769) half (512, 1) in virtual units.
      {1024,
       768,
       0,
       {102.4f, 153.8f, 102.4f, 0.2f},
       {205.0f, 76.8f, 0.2f, 76.8f},
       {-0.22f, 76.8f, 0.2f, 76.8f},
       {102.4f, -0.22f, 102.4f, 0.2f}},
      // Stretch 2: y and heights halved.
      {100,
       100,
       2.0f,
       {10.0f, 10.1f, 10.0f, 0.1f},
       {20.2f, 5.0f, 0.2f, 5.0f},
       {-0.22f, 5.0f, 0.2f, 5.0f},
       {10.0f, -0.11f, 10.0f, 0.1f}},
      // Stretch 0.75: y and heights grow by a third.
      {640,
       480,
       1.0f,
       {64.0f, 128.26667f, 64.0f, 0.26666667f},
       {128.2f, 64.0f, 0.2f, 64.0f},
       {-0.22f, 64.0f, 0.2f, 64.0f},
       {64.0f, -0.29333333f, 64.0f, 0.26666667f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", aspect " << c.aspect);
    TYN::SetVirtualResolution(c.width, c.height);
    TYN::SetDisplayAspect(c.aspect);
    const Box* expected[] = {&c.bottom, &c.right, &c.left, &c.top};
    for (int i = 0; i < TYN::kWallCount; ++i) {
      SCOPED_TRACE(i);
      // A rebuild has to remove the old fixture as well as add the new one; a leftover would raise
      // the count above 1.
      b2Body* wall = TYN::GetPhysicsWall(TYN::PhysicsWall(i));
      // Rebuilt twice, once for each change.
      ASSERT_EQ(FixtureCount(wall), 1);
      EXPECT_EQ(wall->GetAngle(), 0.0f);
      const Box box = WallBox(TYN::PhysicsWall(i));
      EXPECT_NEAR(box.x, expected[i]->x, 1e-4f);
      EXPECT_NEAR(box.y, expected[i]->y, 1e-4f);
      EXPECT_NEAR(box.halfWidth, expected[i]->halfWidth, 1e-5f);
      EXPECT_NEAR(box.halfHeight, expected[i]->halfHeight, 1e-5f);
    }
  }
}

TEST_F(PhysicsGlue, PointForcesPushTheDynamicBodiesInReach)
{
  // One unit of mass at (100, 100) in physics units, virtual (500, 500),
  // far outside the walls and without gravity: one step of dt leaves it
  // moving at force x dt.
  struct Case {
    const char* name;
    PointForce force;  // virtual units
    b2Vec2 expected;
  };
  // The force's values are x, y, range, power, limit and whether it fades. Range is compared in
  // virtual units: the point 40 away is reached with 41 and not with 39. Fading uses the distance
  // in physics units: 10 virtual units are 2, so a power of 100 gives 100 / 4 = 25. A limit of 0
  // leaves that as it is, and a limit of 3 cuts it to 3.
  const Case cases[] = {
      {"pulls toward the point", {500, 450, -1, 2, 0, false}, {0, -2}},
      {"negative power pushes away", {500, 450, -1, -2, 0, false}, {0, 2}},
      {"a negative range reaches any distance", {5000, 500, -1, 2, 0, false}, {2, 0}},
      {"in range", {500, 540, 41, 2, 0, false}, {0, 2}},
      {"out of range", {500, 540, 39, 2, 0, false}, {0, 0}},
      {"at the point it pushes along x", {500, 500, -1, 2, 0, false}, {2, 0}},
      {"fading: power over the squared distance", {500, 510, -1, 100, 0, true}, {0, 25}},
      {"fading up to a limit", {500, 510, -1, 100, 3, true}, {0, 3}},
      {"fading at the point: no force", {500, 500, -1, 100, 3, true}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new body for each case, so that its velocity starts from zero.
    b2Body* body = Add(b2_dynamicBody, {100, 100});
    body->SetGravityScale(0);
    ASSERT_FLOAT_EQ(body->GetMass(), 1.0f);
    AddForce(1, c.force);
    TYN::StepPhysics(kDt);
    EXPECT_NEAR(body->GetLinearVelocity().x, c.expected.x * kDt, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().y, c.expected.y * kDt, 1e-5f);
    EXPECT_NEAR(body->GetAngularVelocity(), 0.0f, 1e-5f);
    delete TYN::g_PointForces.RemoveItem(1);
    // Both lists are emptied along with the objects, so TearDown does not free them again.
    forces.clear();
    world->DestroyBody(body);
    bodies.clear();
  }
}

TEST_F(PhysicsGlue, PointForcesWakeSleepersAndLeaveOtherKindsAlone)
{
  b2Body* sleeper = Add(b2_dynamicBody, {100, 100});
  b2Body* turner = Add(b2_dynamicBody, {110, 100});
  b2Body* kinematic = Add(b2_kinematicBody, {120, 100});
  b2Body* fixed = Add(b2_staticBody, {130, 100});
  for (b2Body* body : bodies) body->SetGravityScale(0);
  sleeper->SetAwake(false);
  // The force acts at the body's origin, which lies off its centre of mass
  // when the shape does: the body turns.
  b2PolygonShape offCentre;
  offCentre.SetAsBox(0.5f, 0.5f, b2Vec2(1, 0), 0);
  // Swapping the fixture also recomputes the mass, which puts the centre of mass at (1, 0) from
  // the body's origin.
  turner->DestroyFixture(turner->GetFixtureList());
  turner->CreateFixture(&offCentre, 1.0f);
  // Virtual (550, 0) is (110, 0) in physics units, 100 above the row of bodies, so a pull shows as
  // a negative y velocity.
  AddForce(1, {550, 0, -1, 2, 0, false});  // straight up the screen from every body
  TYN::StepPhysics(kDt);
  EXPECT_TRUE(sleeper->IsAwake());
  EXPECT_LT(sleeper->GetLinearVelocity().y, 0.0f);
  EXPECT_NE(turner->GetAngularVelocity(), 0.0f);
  EXPECT_EQ(kinematic->GetLinearVelocity().y, 0.0f);
  EXPECT_EQ(fixed->GetLinearVelocity().y, 0.0f);
  // A kinematic body moves by its velocity alone, so an unchanged position confirms that it was
  // given none.
  EXPECT_EQ(kinematic->GetPosition().y, 100.0f);
}

TEST_F(PhysicsGlue, TheUpdateStepsTheWorldOncePerFrame)
{
  // Gravity is 10 down the screen.
  b2Body* body = Add(b2_dynamicBody, {100, 100});
  TYN::Update(0.02f);
  // Gravity times the step: 10 x 0.02. The body is outside the walls and falls freely, so each
  // further step adds another 0.2.
  EXPECT_NEAR(body->GetLinearVelocity().y, 0.2f, 1e-5f);
  EXPECT_FALSE(TYN::PhysicsStepMade());
  // A frame whose world was already stepped is not stepped again.
  TYN::StepPhysics(0.02f);
  // The direct step has already brought the speed to 0.4. This update finds the mark, leaves the
  // world alone and uses the mark up, so the next update steps again.
  TYN::Update(0.02f);
  EXPECT_NEAR(body->GetLinearVelocity().y, 0.4f, 1e-5f);
  TYN::Update(0.02f);
  EXPECT_NEAR(body->GetLinearVelocity().y, 0.6f, 1e-5f);
}

TEST_F(PhysicsGlue, RayCastsKeepTheClosestFixtureOfTheMaskAndGroup)
{
  // The ray crosses a near box (category 2, group 5), then a far one
  // (category 4, group 0).
  b2Body* nearBox = Add(b2_staticBody, {200, 100});
  b2Body* farBox = Add(b2_staticBody, {210, 100});
  b2Filter nearFilter;
  nearFilter.categoryBits = 2;
  nearFilter.groupIndex = 5;
  nearBox->GetFixtureList()->SetFilterData(nearFilter);
  b2Filter farFilter;
  farFilter.categoryBits = 4;
  farBox->GetFixtureList()->SetFilterData(farFilter);

  struct Case {
    unsigned int mask;
    int group;
    const b2Body* hit;  // null: nothing kept
  };
  // A fixture has to pass both tests. Only the low 16 bits of the mask count, and if they are all
  // zero any category passes: 0x10000 acts like 0, and 0x10004 like 4. Group 0 accepts any group;
  // another value must match exactly. Mask 4 with group 5 therefore finds nothing, as the near box
  // fails the mask and the far one the group.
  const Case cases[] = {
      {0xFFFF, 0, nearBox}, {0, 0, nearBox}, {4, 0, farBox},  {0x10004, 0, farBox}, {0x10000, 0, nearBox},
      {6, 0, nearBox},      {8, 0, nullptr}, {0, 5, nearBox}, {4, 5, nullptr},      {0, 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", group " << c.group);
    // A callback keeps its closest hit, so each cast needs a new one.
    TYN::MyRayCastCallback callback;
    callback.m_iCategoryMask = c.mask;
    callback.m_iGroup = c.group;
    world->RayCast(&callback, b2Vec2(190, 100), b2Vec2(220, 100));
    if (!c.hit) {
      EXPECT_EQ(callback.m_pFixture, nullptr);
      // The fraction still has its starting value, the full length of the ray.
      EXPECT_EQ(callback.m_fFraction, 1.0f);
      continue;
    }
    ASSERT_NE(callback.m_pFixture, nullptr);
    EXPECT_EQ(callback.m_pFixture->GetBody(), c.hit);
    // Each box's near face, 0.5 before its centre.
    const float x = c.hit->GetPosition().x - 0.5f;
    EXPECT_NEAR(callback.m_fPointX, x, 1e-3f);
    EXPECT_NEAR(callback.m_fPointY, 100.0f, 1e-4f);
    EXPECT_NEAR(callback.m_fNormalX, -1.0f, 1e-5f);
    // The ray is 30 long: the near face at 199.5 gives 9.5 / 30, about 0.317, and the far one at
    // 209.5 gives 0.65.
    EXPECT_NEAR(callback.m_fFraction, (x - 190) / 30, 1e-4f);
  }
}

TEST_F(PhysicsGlue, ADestroyedBodysJointsLeaveTheJointTable)
{
  b2Body* a = Add(b2_dynamicBody, {100, 100});
  b2Body* b = Add(b2_dynamicBody, {102, 100});
  b2RevoluteJointDef def;
  def.Initialize(a, b, b2Vec2(101, 100));
  // The joint carries its own table ID, which is how its entry is found again when only the joint
  // is known.
  def.userData.pointer = 77;
  b2Joint* joint = world->CreateJoint(&def);
  TYN::g_Joints.AddItem(joint, 77);
  // Destroying a body also destroys the joints attached to it, and Box2D reports each of them to
  // the destruction listener, which clears the table entry.
  world->DestroyBody(a);
  // Body a was added first, so it is the front entry; TearDown must not destroy it again.
  bodies.erase(bodies.begin());
  EXPECT_EQ(TYN::g_Joints.GetItem(77), nullptr);
  EXPECT_EQ(world->GetJointCount(), 0);
  EXPECT_EQ(b->GetJointList(), nullptr);
  // Forgetting a joint hands back what the table held under its ID.
  b2Body* c = Add(b2_dynamicBody, {104, 100});
  def.Initialize(b, c, b2Vec2(103, 100));
  def.userData.pointer = 78;
  joint = world->CreateJoint(&def);
  TYN::g_Joints.AddItem(joint, 78);
  EXPECT_EQ(TYN::ForgetJoint(joint), joint);
  EXPECT_EQ(TYN::ForgetJoint(joint), nullptr);
  // Forgetting only clears the table entry, so the joint is still in the world. Box2D does not
  // call the listener for a joint destroyed directly, which is why the entry has to be removed
  // separately.
  world->DestroyJoint(joint);
}

TEST_F(PhysicsGlue, SkippingASpritesContactsStopsAtTheFirstOfAnother)
{
  // Three overlapping boxes in a row, sprites 1, 2 and 3: contacts 1-2 and
  // 2-3, and none between 1 and 3.
  cSprite* sprites[3];
  for (int i = 0; i < 3; ++i) {
    // Made-up addresses that serve only as distinct tags to compare; there is no sprite behind
    // them to read.
    sprites[i] = reinterpret_cast<cSprite*>(uintptr_t(0x1000 * (i + 1)));
    // Boxes 1 wide and 0.9 apart overlap their neighbours by 0.1, while the first and third are
    // 1.8 apart and do not meet.
    Add(b2_dynamicBody, {300.0f + 0.9f * i, 100})->GetUserData().pointer = uintptr_t(sprites[i]);
  }
  // Contacts are created during a step, so the list has to be filled by one first.
  TYN::StepPhysics(kDt);
  EXPECT_EQ(TYN::GetWorldContactCursor(), nullptr);
  auto involves = [](b2Contact* c, cSprite* s) {
    return c->GetFixtureA()->GetBody()->GetUserData().pointer == uintptr_t(s) ||
           c->GetFixtureB()->GetBody()->GetUserData().pointer == uintptr_t(s);
  };
  std::vector<b2Contact*> ours;
  for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
    if (involves(c, sprites[1])) ours.push_back(c);
  ASSERT_EQ(ours.size(), 2u);

  // From a contact of sprite 1 the cursor moves past it, onto the contact of
  // 2 and 3 or past it when that comes first.
  b2Contact* first = involves(ours[0], sprites[0]) ? ours[0] : ours[1];
  TYN::SetWorldContactCursor(first);
  TYN::SkipSpriteContacts(sprites[2]);
  // Sprite 3 has no part in this contact, so the cursor stays where it is.
  EXPECT_EQ(TYN::GetWorldContactCursor(), first);
  TYN::SkipSpriteContacts(sprites[0]);
  EXPECT_EQ(TYN::GetWorldContactCursor(), first->GetNext());
  TYN::SetWorldContactCursor(world->GetContactList());
  TYN::SkipSpriteContacts(sprites[1]);
  // Walks over everything the cursor skipped. If it ran off the end, it is null and the walk
  // covers the whole list.
  for (b2Contact* c = world->GetContactList(); c != TYN::GetWorldContactCursor(); c = c->GetNext())
    EXPECT_TRUE(involves(c, sprites[1]));
  TYN::SetWorldContactCursor(nullptr);
  TYN::SkipSpriteContacts(sprites[1]);
  EXPECT_EQ(TYN::GetWorldContactCursor(), nullptr);
}

// GL primitive codes of the recorded draws.
constexpr int kPoints = 0, kLines = 1, kLineLoop = 2, kTriangleFan = 6;

struct Draw {
  int mode, count;
  bool operator==(const Draw& o) const { return mode == o.mode && count == o.count; }
};

std::vector<Draw> Draws()
{
  std::vector<Draw> draws;
  // The recorder keeps the mode as the target; the values after it are the first vertex and the
  // count.
  for (const GLCall& c : GLRecorder::Of("DrawArrays")) draws.push_back({c.target, int(c.values[1])});
  return draws;
}

TEST_F(PhysicsGlue, TheDebugDrawerDrawsWhatIsOnScreen)
{
  // Physics (10, 10) is screen (50, 50).
  const b2Vec2 square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  const b2Vec2 leftOf[] = {{-30, 10}, {-1, 10}, {-1, 30}};
  // Two corners reach x = 1, which is 5 pixels into the screen, so the polygon has to be kept
  // whole. The triangle above ends at -1 and can be dropped.
  const b2Vec2 acrossTheEdge[] = {{-30, 10}, {1, 10}, {1, 30}};
  const b2Color red(1, 0, 0);
  TYN::DebugDraw& drawer = TYN::GetDebugDraw();
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas convert to because they capture nothing; all
    // they need comes in as arguments.
    void (*draw)(TYN::DebugDraw&, const b2Vec2*, const b2Color&);
    const b2Vec2* points;
    std::vector<Draw> expected;
  };
  const Case cases[] = {
      {"polygon",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawPolygon(p, 4, c); },
       square,
       {{kLineLoop, 4}}},
      {"solid polygon",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawSolidPolygon(p, 4, c); },
       square,
       {{kTriangleFan, 4}, {kLineLoop, 4}}},
      {"polygon left of the screen",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawPolygon(p, 3, c); },
       leftOf,
       {}},
      {"polygon across the left edge",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawPolygon(p, 3, c); },
       acrossTheEdge,
       {{kLineLoop, 3}}},
      {"circle",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawCircle(p[0], 5, c); },
       square,
       {{kLineLoop, 16}}},
      {"solid circle",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) {
         d.DrawSolidCircle(p[0], 5, b2Vec2(1, 0), c);
       },
       square,
       {{kTriangleFan, 16}, {kLineLoop, 16}, {kLines, 2}}},
      {"circle below the screen",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) {
         // Spans y from 55 to 65 in physics units, pixels 275 to 325, below the 240 of the screen.
         d.DrawCircle({20, 60}, 5, c);
       },
       square,
       {}},
      {"segment",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawSegment(p[0], p[2], c); },
       square,
       {{kLines, 2}}},
      {"point",
       [](TYN::DebugDraw& d, const b2Vec2* p, const b2Color& c) { d.DrawPoint(p[1], 4, c); },
       square,
       {{kPoints, 1}}},
      {"transform",
       [](TYN::DebugDraw& d, const b2Vec2*, const b2Color&) {
         b2Transform xf;
         xf.SetIdentity();
         d.DrawTransform(xf);
       },
       square,
       {}},
  };
  cShader* shader = cShader::GetShaderColor();
  shader->MakeActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLRecorder recorder;
    c.draw(drawer, c.points, red);
    EXPECT_TRUE(Draws() == c.expected);
    // Without a shader nothing is drawn.
    drawer.SetShader(nullptr);
    // Discards the calls recorded so far, so the check that follows sees only the draw made
    // without a shader.
    GLRecorder::Take();
    c.draw(drawer, c.points, red);
    EXPECT_TRUE(GLRecorder::Of("DrawArrays").empty());
    // The next case draws through the same drawer and needs its shader back.
    drawer.SetShader(shader);
  }
}

TEST_F(PhysicsGlue, FillsAreHalfStrengthUnderFullOutlines)
{
  const b2Vec2 square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  TYN::SetClearColor(0, 0, 0);
  TYN::ClearScreen();
  cRenderer::SetDepthTest(0);
  // The fill's opacity affects the pixel only when blending is on.
  TYN::PlatformSetTransparencyMode(1);
  cShader* shader = cShader::GetShaderColor();
  shader->MakeActive();
  TYN::GetDebugDraw().DrawSolidPolygon(square, 4, b2Color(1, 0, 0));
  // 128 red at 128 / 255 opacity over black.
  const RGB inside = tyn_test::ReadPixel(100, 100, kHeight);
  // 128 x 128 / 255 is about 64. The square covers pixels 50 to 150, so (100, 100) is well away
  // from its outline.
  EXPECT_NEAR(inside[0], 64, 2);
  EXPECT_EQ(inside[1], 0);
  bool outlined = false;
  // The left edge is at x = 50. Which pixel column a line lands on can differ slightly, so full
  // red in any of the five columns counts.
  for (int x = 48; x <= 52; ++x) outlined |= tyn_test::ReadPixel(x, 100, kHeight) == RGB{255, 0, 0};
  EXPECT_TRUE(outlined);
}

TEST_F(PhysicsGlue, TheDebugPassDrawsTheWorldOnlyWhenItIsOn)
{
  // An awake box at screen (100, 100): filled at half the awake colour
  // (0.9, 0.7, 0.7) and half opacity, 2 x 2 pixels across.
  Add(b2_dynamicBody, {20, 20}, 2.0f);
  // Red is 0.9 x 0.5 x 255, about 115, and at 128 / 255 opacity over black about 58. The other two
  // start from 0.7 and end near 45.
  const RGB fill = {58, 45, 45};
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    TYN::SetPhysicsDebug(on);
    // Cleared on each pass, so that the pixel read shows only what this pass drew.
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
    TYN::Render2DFront();
    const RGB inside = tyn_test::ReadPixel(100, 100, kHeight);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(inside[i], on ? fill[i] : 0, 3) << i;
  }
  // Box2D's bits for shapes (1), joints (2) and centres of mass (0x10).
  EXPECT_EQ(TYN::GetDebugDraw().GetFlags(), 0x13u);
}

}  // namespace
