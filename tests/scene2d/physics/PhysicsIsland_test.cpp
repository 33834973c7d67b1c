// Islands over the temporary allocator: the static-body table that lets two
// islands share a static body, and the time-of-impact solve's fixed velocity
// limit.
#include <gtest/gtest.h>

#include <vector>

#include "box2d/box2d.h"
#include "box2d/b2_temp_allocator.h"
#include "dynamics/b2_contact_solver.h"
#include "dynamics/b2_island.h"

namespace {

b2TimeStep Step(float dt)
{
  b2TimeStep step;
  step.dt = dt;
  step.inv_dt = dt > 0 ? 1.0f / dt : 0.0f;
  step.dtRatio = 1.0f;
  step.velocityIterations = 8;
  step.positionIterations = 3;
  step.warmStarting = true;
  return step;
}

b2Body* Box(b2World& world, b2BodyType type, b2Vec2 at, float hx, float hy)
{
  b2BodyDef def;
  def.type = type;
  def.position = at;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  body->CreateFixture(&box, 1.0f);
  return body;
}

b2Contact* ContactOf(b2World& world, const b2Body* body)
{
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    if (c->IsTouching() && (c->GetFixtureA()->GetBody() == body || c->GetFixtureB()->GetBody() == body))
      return c;
  }
  return nullptr;
}

// An island made the way the world makes one: its arrays, its static-body
// table and its contact solver from the temporary allocator.
b2Island* BuildIsland(b2TempAllocator& temp, const std::vector<b2Body*>& bodies,
                      const std::vector<b2Contact*>& contacts, const b2TimeStep& step)
{
  void* memory = temp.Allocate(sizeof(b2Island));
  b2Island* island = new (memory) b2Island((int32)bodies.size(), (int32)contacts.size(), 0, &temp, nullptr);
  for (b2Body* b : bodies) {
    island->Add(b);
    if (b->GetType() == b2_staticBody) ++island->m_staticBodyCount;
  }
  for (b2Contact* c : contacts) island->Add(c);
  island->m_staticBodies =
      static_cast<b2StaticBodyIndex*>(temp.Allocate(island->m_staticBodyCount * sizeof(b2StaticBodyIndex)));
  island->CreateContactSolver(step);
  return island;
}

void DestroyIsland(b2Island* island) { island->~b2Island(); }

// Indices of bodies A and B in a contact's velocity constraint.
std::pair<int32, int32> ConstraintIndices(const b2Island& island, int contact)
{
  const b2ContactVelocityConstraint& vc = island.m_contactSolver->m_velocityConstraints[contact];
  return {vc.indexA, vc.indexB};
}

int32 IndexIn(const b2Island& island, const b2Body* body)
{
  for (int32 i = 0; i < island.m_bodyCount; ++i)
    if (island.m_bodies[i] == body) return i;
  return -1;
}

TEST(Island, IslandsSharingAWallEachUseTheirOwnIndex)
{
  b2World world(b2Vec2(0, -10));
  b2Body* wall = Box(world, b2_staticBody, {0, 0}, 20, 1);
  b2Body* left = Box(world, b2_dynamicBody, {-5, 1.5f}, 0.5f, 0.5f);
  b2Body* right = Box(world, b2_dynamicBody, {5, 1.5f}, 0.5f, 0.5f);
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60, 8, 3);
  b2Contact* leftContact = ContactOf(world, left);
  b2Contact* rightContact = ContactOf(world, right);
  ASSERT_TRUE(leftContact && rightContact);

  b2TempAllocator temp;
  const b2TimeStep step = Step(1.0f / 60);
  // The wall is second in one island and first in the other; the body's own
  // island index is that of the island built last, 0.
  b2Island* first = BuildIsland(temp, {left, wall}, {leftContact}, step);
  b2Island* second = BuildIsland(temp, {wall, right}, {rightContact}, step);

  const b2Vec2 wallAt = wall->GetPosition();
  b2Profile profile;
  for (int i = 0; i < 60; ++i) {
    first->CreateContactSolver(step);
    first->Solve(&profile, step, world.GetGravity(), false);
    second->CreateContactSolver(step);
    second->Solve(&profile, step, world.GetGravity(), false);
  }
  ASSERT_EQ(first->m_staticEntryCount, 1);
  EXPECT_EQ(first->m_staticBodies[0].body, wall);
  EXPECT_EQ(first->m_staticBodies[0].index, 1);
  ASSERT_EQ(second->m_staticEntryCount, 1);
  EXPECT_EQ(second->m_staticBodies[0].index, 0);

  const bool wallIsA = leftContact->GetFixtureA()->GetBody() == wall;
  EXPECT_EQ(ConstraintIndices(*first, 0), wallIsA ? std::make_pair(1, 0) : std::make_pair(0, 1));
  const bool wallIsARight = rightContact->GetFixtureA()->GetBody() == wall;
  EXPECT_EQ(ConstraintIndices(*second, 0), wallIsARight ? std::make_pair(0, 1) : std::make_pair(1, 0));

  // Both boxes still rest on the wall (core gap 0.015 under the skins), and
  // the wall was not moved.
  EXPECT_NEAR(left->GetPosition().y, 1.515f, 0.01f);
  EXPECT_NEAR(right->GetPosition().y, 1.515f, 0.01f);
  EXPECT_EQ(wall->GetPosition().x, wallAt.x);
  EXPECT_EQ(wall->GetPosition().y, wallAt.y);
  DestroyIsland(second);
  DestroyIsland(first);
}

TEST(Island, StaticTableIsSortedByAddress)
{
  // A box in a trough touches three static bodies at once.
  b2World world(b2Vec2(0, -10));
  b2Body* floor = Box(world, b2_staticBody, {0, 0}, 2, 0.5f);
  b2Body* leftSide = Box(world, b2_staticBody, {-1.0f, 1.5f}, 0.5f, 1);
  b2Body* rightSide = Box(world, b2_staticBody, {1.0f, 1.5f}, 0.5f, 1);
  b2Body* box = Box(world, b2_dynamicBody, {0, 1.0f}, 0.5f, 0.5f);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60, 8, 3);
  std::vector<b2Contact*> contacts;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) contacts.push_back(c);
  ASSERT_EQ(contacts.size(), 3u);

  b2TempAllocator temp;
  const b2TimeStep step = Step(1.0f / 60);
  b2Island* island = BuildIsland(temp, {rightSide, box, floor, leftSide}, contacts, step);
  b2Profile profile;
  island->Solve(&profile, step, world.GetGravity(), false);
  ASSERT_EQ(island->m_staticEntryCount, 3);
  for (int i = 0; i < 3; ++i) {
    const b2StaticBodyIndex& entry = island->m_staticBodies[i];
    EXPECT_EQ(entry.index, IndexIn(*island, entry.body));
    if (i > 0) {
      EXPECT_LT((uintptr_t)island->m_staticBodies[i - 1].body, (uintptr_t)entry.body);
    }
    EXPECT_EQ(b2FindStaticBodyIndex(island->m_staticBodies, 3, entry.body), entry.index);
  }
  EXPECT_EQ(b2FindStaticBodyIndex(island->m_staticBodies, 3, box), -1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(ConstraintIndices(*island, c),
              std::make_pair(IndexIn(*island, contacts[c]->GetFixtureA()->GetBody()),
                             IndexIn(*island, contacts[c]->GetFixtureB()->GetBody())));
  }
  DestroyIsland(island);
}

TEST(Island, TimeOfImpactSolveLimitsVelocityOverAFixedTime)
{
  // 200 units a second moves 3.2 in 0.016 s, past the limit of 2: 125 is
  // left. 200 radians a second turn 3.2 in 0.016 s, past pi / 2: 98.17477.
  struct Case {
    float dt;
  };
  const Case cases[] = {{0.001f}, {0.016f}, {0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    b2World world(b2Vec2(0, 0));
    b2Body* moving = Box(world, b2_dynamicBody, {0, 0}, 0.5f, 0.5f);
    b2Body* still = Box(world, b2_staticBody, {50, 50}, 0.5f, 0.5f);
    moving->SetLinearVelocity({200, 0});
    moving->SetAngularVelocity(200);

    b2TempAllocator temp;
    b2Island island(2, 0, 0, &temp, nullptr);
    island.Add(moving);
    island.Add(still);
    b2TimeStep step = Step(c.dt);
    step.warmStarting = false;
    island.SolveTOI(step, 0, 1);
    EXPECT_FLOAT_EQ(moving->GetLinearVelocity().x, 125.0f);
    EXPECT_FLOAT_EQ(moving->GetAngularVelocity(), 98.17477f);
    EXPECT_NEAR(moving->GetPosition().x, 125.0f * c.dt, 1e-4f);
  }
}

}  // namespace
