// Physics shapes and fixtures: polygons set from points in their order, heap
// clones of every shape kind, and fixtures that clone their shape or use the
// caller's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "box2d/box2d.h"

namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<b2Vec2> Regular(int count, float radius, b2Vec2 centre, float firstDegrees)
{
  std::vector<b2Vec2> points;
  for (int i = 0; i < count; ++i) {
    const float a = (firstDegrees + 360.0f * i / count) * kPi / 180.0f;
    points.push_back(centre + radius * b2Vec2(std::cos(a), std::sin(a)));
  }
  return points;
}

TEST(PolygonSet, KeepsThePointsInTheirOrder)
{
  struct Case {
    const char* name;
    std::vector<b2Vec2> points;
    b2Vec2 centroid;
  };
  const Case cases[] = {
      {"triangle", {{0, 0}, {3, 0}, {0, 3}}, {1, 1}},
      // Starting away from the right-most point, where a hull would start.
      {"8 points", Regular(8, 2.0f, {5, -1}, 100.0f), {5, -1}},
      {"12 points", Regular(12, 0.5f, {-2, 4}, 200.0f), {-2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = (int)c.points.size();
    b2PolygonShape polygon;
    polygon.Set(c.points.data(), n);
    ASSERT_EQ(polygon.m_count, n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(polygon.m_vertices[i].x, c.points[i].x) << i;
      EXPECT_EQ(polygon.m_vertices[i].y, c.points[i].y) << i;
      // Outward and of unit length: at right angles to its edge, pointing
      // away from the centroid.
      const b2Vec2 edge = c.points[(i + 1) % n] - c.points[i];
      const b2Vec2 normal = polygon.m_normals[i];
      EXPECT_NEAR(normal.Length(), 1.0f, 1e-6f) << i;
      EXPECT_NEAR(b2Dot(normal, edge), 0.0f, 1e-5f) << i;
      EXPECT_GT(b2Dot(normal, c.points[i] - c.centroid), 0.0f) << i;
    }
    EXPECT_NEAR(polygon.m_centroid.x, c.centroid.x, 1e-5f);
    EXPECT_NEAR(polygon.m_centroid.y, c.centroid.y, 1e-5f);
  }
}

TEST(PolygonSet, FewerThanThreePointsMakeTheUnitBox)
{
  const b2Vec2 points[] = {{4, 4}, {5, 6}};
  const b2Vec2 box[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int count = 0; count <= 2; ++count) {
    SCOPED_TRACE(count);
    b2PolygonShape polygon;
    polygon.Set(points, count);
    ASSERT_EQ(polygon.m_count, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(polygon.m_vertices[i].x, box[i].x);
      EXPECT_EQ(polygon.m_vertices[i].y, box[i].y);
    }
    EXPECT_EQ(polygon.m_centroid.x, 0.0f);
    EXPECT_EQ(polygon.m_centroid.y, 0.0f);
  }
}

TEST(PolygonSet, DegeneratePointsDivideByNothing)
{
  struct Case {
    const char* name;
    std::vector<b2Vec2> points;
    std::vector<b2Vec2> normals;
    b2Vec2 centroid;
  };
  const Case cases[] = {
      // The repeated point makes an edge of length 0, whose normal stays 0.
      {"repeated point",
       {{0, 0}, {0, 0}, {2, 0}, {0, 2}},
       {{0, 0}, {0, -1}, {0.70710677f, 0.70710677f}, {-1, 0}},
       {2.0f / 3, 2.0f / 3}},
      // No area: the points' mean is the centroid.
      {"one line", {{0, 0}, {1, 0}, {5, 0}}, {{0, -1}, {0, -1}, {0, 1}}, {2, 0}},
      {"one spot", {{2, 3}, {2, 3}, {2, 3}}, {{0, 0}, {0, 0}, {0, 0}}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2PolygonShape polygon;
    polygon.Set(c.points.data(), (int)c.points.size());
    ASSERT_EQ(polygon.m_count, (int)c.points.size());
    for (size_t i = 0; i < c.normals.size(); ++i) {
      EXPECT_NEAR(polygon.m_normals[i].x, c.normals[i].x, 1e-6f) << i;
      EXPECT_NEAR(polygon.m_normals[i].y, c.normals[i].y, 1e-6f) << i;
    }
    EXPECT_NEAR(polygon.m_centroid.x, c.centroid.x, 1e-6f);
    EXPECT_NEAR(polygon.m_centroid.y, c.centroid.y, 1e-6f);
  }
}

TEST(PolygonSet, TakesTwelvePointsAtMost)
{
  const std::vector<b2Vec2> points = Regular(14, 1.0f, {0, 0}, 0.0f);
  b2PolygonShape polygon;
  polygon.Set(points.data(), 14);
  ASSERT_EQ(polygon.m_count, 12);
  EXPECT_EQ(polygon.m_vertices[11].x, points[11].x);
  EXPECT_EQ(polygon.m_vertices[11].y, points[11].y);
}

TEST(ShapeHeapClone, CopiesEveryKind)
{
  b2CircleShape circle;
  circle.m_radius = 0.7f;
  circle.m_p.Set(1, 2);
  b2EdgeShape edge;
  edge.SetTwoSided({0, 0}, {1, 1});
  b2PolygonShape polygon;
  polygon.SetAsBox(2, 3);
  b2ChainShape chain;
  const b2Vec2 chainPoints[] = {{0, 0}, {1, 0}, {2, 1}};
  chain.CreateChain(chainPoints, 3, {-1, 0}, {3, 1});

  const b2Shape* shapes[] = {&circle, &edge, &polygon, &chain};
  for (const b2Shape* shape : shapes) {
    SCOPED_TRACE(shape->GetType());
    std::unique_ptr<b2Shape> clone(shape->CloneOnHeap());
    ASSERT_NE(clone.get(), shape);
    EXPECT_EQ(clone->GetType(), shape->GetType());
    EXPECT_EQ(clone->m_radius, shape->m_radius);
    EXPECT_EQ(clone->GetChildCount(), shape->GetChildCount());
    b2AABB a, b;
    const b2Transform xf(b2Vec2(5, 6), b2Rot(0.3f));
    shape->ComputeAABB(&a, xf, 0);
    clone->ComputeAABB(&b, xf, 0);
    EXPECT_EQ(a.lowerBound.x, b.lowerBound.x);
    EXPECT_EQ(a.upperBound.y, b.upperBound.y);
  }
  // The chain's vertices are its own.
  std::unique_ptr<b2Shape> chainClone(chain.CloneOnHeap());
  const b2ChainShape& copy = static_cast<const b2ChainShape&>(*chainClone);
  ASSERT_EQ(copy.m_count, 3);
  EXPECT_NE(copy.m_vertices, chain.m_vertices);
  EXPECT_EQ(copy.m_vertices[2].x, 2.0f);
  EXPECT_EQ(copy.m_nextVertex.x, 3.0f);
}

class Fixtures : public ::testing::Test {
 protected:
  b2Body* NewBody(b2World& world)
  {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    return world.CreateBody(&def);
  }
};

b2Fixture* AddBoxFromTheStack(b2Body* body)
{
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.25f);
  return body->CreateFixture(&box, 1.0f);
}

TEST_F(Fixtures, CloneTheirShapeByDefault)
{
  EXPECT_TRUE(b2FixtureDef().cloneShape);
  b2World world(b2Vec2(0, -10));
  b2Fixture* fixture = AddBoxFromTheStack(NewBody(world));
  // The stack frame of the shape is gone; the fixture's clone is not.
  ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
  const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
  EXPECT_EQ(shape->m_count, 4);
  EXPECT_EQ(shape->m_vertices[2].x, 0.5f);
  EXPECT_EQ(shape->m_vertices[2].y, 0.25f);
  world.Step(1.0f / 60, 8, 3);
}

TEST_F(Fixtures, UseTheCallersShapeAndLeaveIt)
{
  std::unique_ptr<b2PolygonShape> kept(new b2PolygonShape);
  std::unique_ptr<b2PolygonShape> keptToTheEnd(new b2PolygonShape);
  kept->SetAsBox(1, 1);
  keptToTheEnd->SetAsBox(2, 2);
  {
    b2World world(b2Vec2(0, -10));
    b2Body* body = NewBody(world);
    b2FixtureDef def;
    def.shape = kept.get();
    def.cloneShape = false;
    def.density = 1.0f;
    b2Fixture* fixture = body->CreateFixture(&def);
    ASSERT_EQ(fixture->GetShape(), kept.get());
    world.Step(1.0f / 60, 8, 3);

    body->DestroyFixture(fixture);
    // The shape is whole and usable after its fixture is gone...
    EXPECT_EQ(kept->GetChildCount(), 1);
    EXPECT_EQ(kept->m_count, 4);
    EXPECT_EQ(kept->m_vertices[2].x, 1.0f);
    // ...and its memory was not handed back to the world: a new clone of
    // the same size lands elsewhere.
    b2Fixture* cloned = body->CreateFixture(kept.get(), 1.0f);
    EXPECT_NE(cloned->GetShape(), kept.get());

    def.shape = keptToTheEnd.get();
    body->CreateFixture(&def);
    world.Step(1.0f / 60, 8, 3);
  }
  // The world went with the fixture still on it.
  EXPECT_EQ(keptToTheEnd->GetChildCount(), 1);
  EXPECT_EQ(keptToTheEnd->m_vertices[2].y, 2.0f);
}

}  // namespace
