// The changed library in a whole world: boxes, circles and 12-point polygons
// fall, collide and come to rest where their shapes say.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "box2d/box2d.h"

namespace {

constexpr float kWorldPi = 3.14159265358979f;
// Polygons carry a skin of 0.01 and contacts settle 0.005 into each other,
// so a polygon resting on a polygon keeps their cores 0.015 apart, and a
// circle on a polygon keeps 0.005 beyond its radius.
constexpr float kPolygonGap = 0.015f;
constexpr float kCircleGap = 0.005f;
// A regular 12-gon of circumradius 0.5 lying on a flat side.
const float kTwelveInradius = 0.5f * std::cos(kWorldPi / 12);

std::vector<b2Vec2> Twelve(float radius)
{
  std::vector<b2Vec2> points;
  for (int i = 0; i < 12; ++i) {
    const float a = (15.0f + 30.0f * i) * kWorldPi / 180.0f;  // a side at the bottom
    points.push_back(radius * b2Vec2(std::cos(a), std::sin(a)));
  }
  return points;
}

class FallingShapes : public ::testing::Test {
 protected:
  FallingShapes() : world(b2Vec2(0, -10))
  {
    b2BodyDef def;
    b2Body* ground = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(20, 1);  // top at y = 1
    ground->CreateFixture(&box, 0.0f);
  }

  b2Body* Drop(b2Vec2 at, const b2Shape& shape, bool clone = true)
  {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.cloneShape = clone;
    fixture.density = 1.0f;
    fixture.friction = 0.6f;
    body->CreateFixture(&fixture);
    return body;
  }

  void Run(float seconds)
  {
    for (int i = 0; i < int(seconds * 60); ++i) world.Step(1.0f / 60, 8, 3);
  }

  // A shape that a fixture uses without a clone outlives the world.
  std::unique_ptr<b2Shape> kept;
  b2World world;
};

TEST_F(FallingShapes, ComeToRestOnTheGroundAndOnEachOther)
{
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  const std::vector<b2Vec2> points = Twelve(0.5f);
  b2PolygonShape twelve;
  twelve.Set(points.data(), 12);
  // The way sprites attach shapes: the fixture uses the caller's own.
  kept.reset(twelve.CloneOnHeap());

  struct Case {
    const char* name;
    b2Body* body;
    float x, restY;
  };
  const float boxTop = 1 + kPolygonGap + 1.0f;
  const Case cases[] = {
      {"box", Drop({-8, 3}, box), -8, 1 + kPolygonGap + 0.5f},
      {"circle", Drop({-4, 5}, circle), -4, 1 + kCircleGap + 0.5f},
      {"12-gon", Drop({0, 4}, twelve), 0, 1 + kPolygonGap + kTwelveInradius},
      {"caller's 12-gon", Drop({4, 6}, *kept, false), 4, 1 + kPolygonGap + kTwelveInradius},
      {"box under a 12-gon", Drop({8, 2}, box), 8, 1 + kPolygonGap + 0.5f},
      {"12-gon on a box", Drop({8, 5}, twelve), 8, boxTop + kPolygonGap + kTwelveInradius},
  };
  Run(5.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.body->GetPosition().x, c.x, 0.02f);
    EXPECT_NEAR(c.body->GetPosition().y, c.restY, 0.01f);
    EXPECT_FALSE(c.body->IsAwake());
  }
  // Polygons land flat and stay so (the circle may have turned).
  EXPECT_NEAR(cases[0].body->GetAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(cases[2].body->GetAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(cases[5].body->GetAngle(), 0.0f, 0.01f);
}

TEST_F(FallingShapes, SideBySideTheyPushApart)
{
  // Two boxes made overlapping are pushed apart until they only touch.
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  b2Body* a = Drop({-0.3f, 1.6f}, box);
  b2Body* b = Drop({0.3f, 1.6f}, box);
  Run(3.0f);
  const float apart = b->GetPosition().x - a->GetPosition().x;
  EXPECT_NEAR(apart, 1.0f + kPolygonGap, 0.02f);
}

TEST_F(FallingShapes, AFastCircleStopsAtAThinWall)
{
  // 300 units a second crosses the 0.1-thick wall in a fraction of one
  // step: only the time-of-impact solve stops it.
  b2BodyDef def;
  def.position.Set(0, 10);
  b2Body* wall = world.CreateBody(&def);
  b2PolygonShape thin;
  thin.SetAsBox(5, 0.05f);
  wall->CreateFixture(&thin, 0.0f);
  b2CircleShape circle;
  circle.m_radius = 0.25f;
  b2Body* ball = Drop({0, 20}, circle);
  ball->SetLinearVelocity({0, -300});
  Run(2.0f);
  EXPECT_NEAR(ball->GetPosition().y, 10.05f + kCircleGap + 0.25f, 0.02f);
}

}  // namespace
