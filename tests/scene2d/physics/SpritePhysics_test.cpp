// Sprites in the physics world: box, circle and outline polygon shapes, their
// upkeep through scale and flips, extra shapes, fixtures, the body that
// follows the sprite's setters and the sprite that follows its body, and
// the outlines the sprite manager draws for the physics debug view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "box2d/box2d.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Scene2DGL.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"
#include "scene2d/physics/PhysicsGlue.h"
#include "support/GLRecorder.h"

namespace {

using tyn_test::GLRecorder;
using tyn_test::kBlack;
using tyn_test::kGreen;
using tyn_test::RGB;

typedef std::vector<std::pair<float, float>> Points;

constexpr float kSpriteDt = 1.0f / 60;
const float kRoot5 = std::sqrt(5.0f), kRoot20 = std::sqrt(20.0f);

Points Vertices(const b2Shape* shape)
{
  Points points;
  const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
  for (int i = 0; i < polygon->m_count; ++i)
    points.push_back({polygon->m_vertices[i].x, polygon->m_vertices[i].y});
  return points;
}

void ExpectPoints(const Points& got, const Points& want, const char* what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << what << " point " << i;
  }
}

float Radius(const b2Shape* shape) { return static_cast<const b2CircleShape*>(shape)->m_radius; }

std::vector<b2Fixture*> Fixtures(b2Body* body)
{
  std::vector<b2Fixture*> fixtures;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
  return fixtures;
}

// A 20 x 10 sprite without image, top-left corner at (100, 50).
std::unique_ptr<cSprite> Plain()
{
  auto sprite = std::make_unique<cSprite>();
  sprite->SetSize(20, 10, true);
  sprite->SetPosition(100, 50);
  return sprite;
}

class SpritePhysics : public tyn_test::Scene2DGLTest {
 protected:
  void SetUp() override
  {
    Scene2DGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!TYN::GetPhysicsWorld()) {
      TYN::PhysicsCreateWorld(0, 10);
      TYN::PhysicsCreateAnchorBody();
      TYN::PhysicsCreateWalls();
    }
    TYN::UpdatePhysicsWalls();
  }

  // 32 x 32 pixels, opaque where the column is at most the row: a triangle
  // with corners at pixels (0, 0), (31, 31) and (0, 31).
  cImage* Triangle()
  {
    if (m_pTriangle) return m_pTriangle;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        pixels.insert(pixels.end(), {0, 255, 0, (unsigned char)(x <= y ? 255 : 0)});
    return m_pTriangle = MakeImage(10, 32, 32, pixels);
  }
  // The triangle sprite at 64 x 64, top-left corner at (0, 0).
  std::unique_ptr<cSprite> TriangleSprite()
  {
    auto sprite = std::make_unique<cSprite>(Triangle());
    sprite->SetSize(64, 64, true);
    sprite->SetPosition(0, 0);
    return sprite;
  }

  cImage* m_pTriangle = nullptr;
};

// The triangle at 64 x 64 about its centre, in physics units.
const Points kTriangle = {{-6.4f, -6.4f}, {6.0f, 6.0f}, {-6.4f, 6.0f}};
const Points kBox20x10 = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};

TEST_F(SpritePhysics, ShapesOfASpriteWithoutImage)
{
  struct Case {
    const char* what;
    int type;
    bool cornerOffset;  // offset point at the top-left corner
    Points vertices;    // polygons
    float radius;       // circles
    float physicsRadius;
  } cases[] = {
      {"box", 1, false, kBox20x10, 0, kRoot5},
      {"box off centre", 1, true, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 0, kRoot20},
      {"circle", 2, false, {}, kRoot5, kRoot5},
      {"circle off centre", 2, true, {}, kRoot20, kRoot20},
      {"polygon without image is a box", 3, false, kBox20x10, 0, kRoot5},
  };
  for (const Case& c : cases) {
    auto sprite = Plain();
    if (c.cornerOffset) sprite->SetOffset(0, 0);
    sprite->SetShape(c.type, 0);
    ASSERT_NE(sprite->GetMainShape(), nullptr) << c.what;
    EXPECT_EQ(sprite->GetShapeType(), c.type) << c.what;
    if (c.type == 2) EXPECT_NEAR(Radius(sprite->GetMainShape()), c.radius, 1e-4) << c.what;
    else ExpectPoints(Vertices(sprite->GetMainShape()), c.vertices, c.what);
    EXPECT_NEAR(sprite->GetPhysicsRadius(), c.physicsRadius, 1e-4) << c.what;
  }
}

TEST_F(SpritePhysics, ShapesFromTheImageOutline)
{
  auto sprite = TriangleSprite();
  sprite->SetShape(3, 0);
  ExpectPoints(Vertices(sprite->GetMainShape()), kTriangle, "polygon");
  const float farthest = std::hypot(6.4f, 6.4f);
  EXPECT_NEAR(sprite->GetPhysicsRadius(), farthest, 1e-4);
  // The transparent top-right corner is outside the polygon.
  EXPECT_FALSE(sprite->HitTest(60, 4));
  EXPECT_TRUE(sprite->HitTest(4, 60));
  sprite->SetShape(1, 0);
  EXPECT_TRUE(sprite->HitTest(60, 4));

  sprite->SetShape(2, 0);
  EXPECT_NEAR(Radius(sprite->GetMainShape()), farthest, 1e-4);

  // Fewer than 3 outline points: a box.
  std::vector<unsigned char> dot(4 * 4 * 4, 0);
  dot[(1 * 4 + 2) * 4 + 3] = 255;
  auto single = std::make_unique<cSprite>(MakeImage(11, 4, 4, dot));
  single->SetShape(3, 0);
  ExpectPoints(Vertices(single->GetMainShape()), {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}},
               "one pixel");
}

TEST_F(SpritePhysics, FlipsMirrorThePolygonAndBack)
{
  auto sprite = TriangleSprite();
  sprite->SetShape(3, 0);
  struct Step {
    int h, v;
    Points want;
  } steps[] = {
      // One axis: mirrored and turned round, so the winding stays.
      {1, 0, {{6.4f, 6.0f}, {-6.0f, 6.0f}, {6.4f, -6.4f}}},
      {0, 0, kTriangle},
      {1, 1, {{6.4f, 6.4f}, {-6.0f, -6.0f}, {6.4f, -6.0f}}},
      {0, 1, {{-6.4f, -6.0f}, {6.0f, -6.0f}, {-6.4f, 6.4f}}},
      {0, 0, kTriangle},
  };
  for (const Step& s : steps) {
    sprite->SetFlip(s.h, s.v);
    ExpectPoints(Vertices(sprite->GetMainShape()), s.want, "flip");
    // A polygon the physics library takes: counter-clockwise.
    const Points p = Vertices(sprite->GetMainShape());
    const float area = (p[1].first - p[0].first) * (p[2].second - p[0].second) -
                       (p[1].second - p[0].second) * (p[2].first - p[0].first);
    EXPECT_GT(area, 0) << s.h << s.v;
  }
}

TEST_F(SpritePhysics, ShapesBuiltOnAFlippedSpriteMatchTheMirroredOnes)
{
  // The offset point at the top-left corner: a flipped sprite draws the
  // image mirrored to the left of it.
  for (int type : {3, 2}) {
    auto sprite = TriangleSprite();
    sprite->SetOffset(0, 0);
    sprite->SetShape(type, 0);
    const float unflippedRadius = type == 2 ? Radius(sprite->GetMainShape()) : 0;
    sprite->SetFlip(1, 0);
    const Points mirrored = type == 3 ? Vertices(sprite->GetMainShape()) : Points();
    sprite->SetShape(type, 0);
    if (type == 3) {
      ExpectPoints(Vertices(sprite->GetMainShape()), mirrored, "rebuilt");
      for (const auto& p : mirrored) EXPECT_LE(p.first, 0);
    } else {
      EXPECT_NEAR(Radius(sprite->GetMainShape()), unflippedRadius, 1e-4);
    }
  }
}

TEST_F(SpritePhysics, ScalingScalesTheShapes)
{
  auto box = Plain();
  box->SetShape(1, 0);
  box->SetScale(2, 1);
  ExpectPoints(Vertices(box->GetMainShape()), {{-4, -1}, {4, -1}, {4, 1}, {-4, 1}}, "box");
  EXPECT_NEAR(box->GetPhysicsRadius(), std::hypot(4.0f, 1.0f), 1e-4);

  auto triangle = TriangleSprite();
  triangle->SetShape(3, 0);
  triangle->SetScale(0.5f, 0.5f);
  ExpectPoints(Vertices(triangle->GetMainShape()), {{-3.2f, -3.2f}, {3.0f, 3.0f}, {-3.2f, 3.0f}}, "polygon");

  // The main circle takes its unscaled radius times the larger scale, and
  // extra circles grow as it does.
  auto circle = Plain();
  circle->SetShape(2, 0);
  b2CircleShape* extra = new b2CircleShape;
  extra->m_p.Set(5, 0);
  extra->m_radius = 1;
  circle->AddExtraShape(extra);
  EXPECT_NEAR(circle->GetPhysicsRadius(), 6, 1e-4);
  circle->SetScale(2, 3);
  EXPECT_NEAR(Radius(circle->GetMainShape()), 3 * kRoot5, 1e-4);
  EXPECT_NEAR(extra->m_radius, 3, 1e-4);
  EXPECT_NEAR(extra->m_p.x, 10, 1e-4);
  EXPECT_NEAR(circle->GetPhysicsRadius(), 13, 1e-4);
}

TEST_F(SpritePhysics, ShapeIndicesAndTypes)
{
  auto sprite = Plain();
  sprite->SetShape(1, 0);
  b2CircleShape* extra = new b2CircleShape;
  extra->m_radius = 1;
  sprite->AddExtraShape(extra);
  struct Case {
    int type, index;
    const char* error;
    int extras;
    int mainType;  // -1: no main shape
  } cases[] = {
      {1, 2, "Cannot set the shape, shapeID 3 does not exist", 1, b2Shape::e_polygon},
      // Below -1 there is no slot either.
      {1, -2, "Cannot set the shape, shapeID -1 does not exist", 1, b2Shape::e_polygon},
      {1, -7, "Cannot set the shape, shapeID -6 does not exist", 1, b2Shape::e_polygon},
      {4, 0, "-", 1, b2Shape::e_polygon},
      {2, 1, "-", 1, b2Shape::e_polygon},
      {2, -1, "-", 0, b2Shape::e_circle},
      {9, 0, "Unrecognised physics shape for sprite in SetSpriteShape()", 0, -1},
  };
  for (const Case& c : cases) {
    TYN::ReportWarning(cString("-"));
    sprite->SetShape(c.type, c.index);
    EXPECT_EQ(tyn_test::LastError(), c.error) << c.type << " " << c.index;
    EXPECT_EQ(sprite->GetExtraShapeCount(), c.extras) << c.type << " " << c.index;
    if (c.mainType < 0) EXPECT_EQ(sprite->GetMainShape(), nullptr);
    else EXPECT_EQ(sprite->GetMainShape()->GetType(), c.mainType) << c.type << " " << c.index;
  }
  EXPECT_EQ(sprite->GetShapeType(), 0);
}

TEST_F(SpritePhysics, RemovingTheShapeGoesBackToTheBoxRadius)
{
  // One opaque pixel in the middle: a small circle.
  std::vector<unsigned char> dot(8 * 8 * 4, 0);
  dot[(4 * 8 + 4) * 4 + 3] = 255;
  auto sprite = std::make_unique<cSprite>(MakeImage(12, 8, 8, dot));
  sprite->SetShape(2, 0);
  EXPECT_LT(sprite->GetPhysicsRadius(), 0.5f);
  sprite->SetShape(0, 0);
  EXPECT_NEAR(sprite->GetPhysicsRadius(), std::hypot(0.8f, 0.8f), 1e-4);
  EXPECT_TRUE(sprite->HitTest(sprite->GetX() + 0.5f, sprite->GetY() + 0.5f));
}

TEST_F(SpritePhysics, FixturesFollowTheShapes)
{
  auto sprite = Plain();
  sprite->CreatePhysicsBody(2);
  b2Body* body = sprite->GetPhysicsBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(sprite.get()));
  EXPECT_TRUE(Fixtures(body).empty());

  sprite->SetShape(1, 0);
  std::vector<b2Fixture*> f = Fixtures(body);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0]->GetShape(), sprite->GetMainShape());
  EXPECT_FLOAT_EQ(f[0]->GetDensity(), 1);
  EXPECT_FLOAT_EQ(f[0]->GetFriction(), 0.3f);
  EXPECT_FLOAT_EQ(f[0]->GetRestitution(), 0.1f);
  EXPECT_EQ(f[0]->GetFilterData().categoryBits, 1);
  EXPECT_EQ(f[0]->GetFilterData().maskBits, 0xFFFF);
  EXPECT_EQ(f[0]->GetFilterData().groupIndex, 0);
  // A 4 x 2 box of density 1.
  EXPECT_NEAR(body->GetMass(), 8, 1e-4);
  sprite->SetScale(2, 1);
  EXPECT_NEAR(body->GetMass(), 16, 1e-4);
  sprite->SetScale(1, 1);

  // A replaced shape's fixture keeps the old one's properties; an added one
  // takes them from the first fixture.
  f[0]->SetFriction(0.7f);
  f[0]->SetSensor(true);
  sprite->SetShape(2, 0);
  f = Fixtures(body);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0]->GetShape(), sprite->GetMainShape());
  EXPECT_FLOAT_EQ(f[0]->GetFriction(), 0.7f);
  EXPECT_TRUE(f[0]->IsSensor());
  sprite->AddExtraShape(new b2CircleShape);
  f = Fixtures(body);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_FLOAT_EQ(f[0]->GetFriction(), 0.7f);

  sprite->SetShape(1, -1);
  EXPECT_EQ(Fixtures(body).size(), 1u);
  sprite->SetShape(0, 0);
  EXPECT_TRUE(Fixtures(body).empty());
}

TEST_F(SpritePhysics, TheBodyFollowsTheSettersAndTheSpriteItsBody)
{
  auto sprite = Plain();
  sprite->SetShape(1, 0);
  sprite->CreatePhysicsBody(2);
  b2Body* body = sprite->GetPhysicsBody();
  ASSERT_EQ(Fixtures(body).size(), 1u);
  // The offset point (110, 55).
  EXPECT_NEAR(body->GetPosition().x, 22, 1e-4);
  EXPECT_NEAR(body->GetPosition().y, 11, 1e-4);

  body->SetLinearVelocity(b2Vec2(3, 4));
  body->SetAngularVelocity(2);
  sprite->SetPosition(200, 100);
  EXPECT_NEAR(body->GetPosition().x, 42, 1e-4);
  EXPECT_NEAR(body->GetPosition().y, 21, 1e-4);
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_TRUE(body->IsEnabled());
  EXPECT_TRUE(body->IsAwake());
  sprite->SetAngle(90);
  EXPECT_NEAR(body->GetAngle(), 1.5707963f, 1e-5);
  EXPECT_EQ(body->GetAngularVelocity(), 0);

  // The sprite takes the body's angle as it is, beyond a full turn too.
  body->SetTransform(b2Vec2(10, 20), 7.0f);
  sprite->Update(kSpriteDt);
  EXPECT_NEAR(sprite->GetXByOffset(), 50, 1e-3);
  EXPECT_NEAR(sprite->GetYByOffset(), 100, 1e-3);
  EXPECT_FLOAT_EQ(sprite->GetAngleRad(), 7.0f);
}

TEST_F(SpritePhysics, MovingABodyTakesTheWorldContactCursorPastItsContacts)
{
  auto ground = Plain();
  ground->SetShape(1, 0);
  ground->CreatePhysicsBody(0);
  auto box = Plain();
  box->SetPosition(105, 55);
  box->SetShape(1, 0);
  box->CreatePhysicsBody(2);
  TYN::StepPhysics(kSpriteDt);
  b2Contact* contact = TYN::GetPhysicsWorld()->GetContactList();
  ASSERT_NE(contact, nullptr);
  ASSERT_EQ(contact->GetNext(), nullptr);
  // Moving the body ends its contacts; the cursor does not stay on one.
  TYN::SetWorldContactCursor(contact);
  box->SetPosition(200, 150);
  EXPECT_EQ(TYN::GetWorldContactCursor(), nullptr);
  EXPECT_EQ(TYN::GetPhysicsWorld()->GetContactCount(), 0);
}

TEST_F(SpritePhysics, AnOutlineSpriteFallsAndRestsOnTheBottomWall)
{
  auto sprite = std::make_unique<cSprite>(Triangle());
  sprite->SetPosition(144, 34);  // offset point (160, 50)
  sprite->SetShape(3, 0);
  sprite->CreatePhysicsBody(2);
  // From rest under gravity 10 with steps of 1/60 s: after n steps the body
  // has fallen 10 / 3600 x n (n + 1) / 2 physics units, 5 times as many
  // virtual units.
  struct Check {
    int steps;
    float y;
  } checks[] = {{10, 50.763889f}, {30, 56.458333f}};
  int done = 0;
  for (const Check& c : checks) {
    for (; done < c.steps; ++done) {
      TYN::StepPhysics(kSpriteDt);
      sprite->Update(kSpriteDt);
    }
    EXPECT_NEAR(sprite->GetXByOffset(), 160, 1e-3) << c.steps;
    EXPECT_NEAR(sprite->GetYByOffset(), c.y, 2e-3) << c.steps;
  }
  for (; done < 330; ++done) {
    TYN::StepPhysics(kSpriteDt);
    sprite->Update(kSpriteDt);
  }
  // The flat bottom (pixel row 31, 15 units below the centre) lies on the
  // bottom wall's face at y = 240, the two skins 0.015 physics units apart.
  EXPECT_NEAR(sprite->GetYByOffset(), 240 - 15 - 0.075f, 0.05f);
  EXPECT_NEAR(sprite->GetXByOffset(), 160, 0.1f);
  EXPECT_NEAR(std::remainder(sprite->GetAngleRad(), 6.2831853f), 0, 0.01f);

  // Drawn where the body is: the triangle's lower left opaque, its upper
  // right clear.
  TYN::ClearScreen();
  sprite->Draw();
  EXPECT_EQ(Pixel(146, 238), kGreen);
  EXPECT_EQ(Pixel(172, 212), kBlack);
  EXPECT_EQ(Pixel(160, 200), kBlack);
}

TEST_F(SpritePhysics, TheDebugViewOutlinesShapesOfSpritesWithoutBodies)
{
  struct Sprite {
    unsigned int id;
    int shape;
    bool body, visible;
  } sprites[] = {{1, 1, false, true}, {2, 2, false, true}, {3, 1, true, true}, {4, 1, false, false}};
  for (const Sprite& s : sprites) {
    Place(s.id, 40.0f * s.id, 60, 30, 20, kGreen, 10);
    cSprite* sprite = TYN::g_Sprites.GetItem(s.id);
    sprite->SetShape(s.shape, 0);
    if (s.body) sprite->CreatePhysicsBody(0);
    sprite->SetVisible(s.visible);
  }
  TYN::GetDebugDraw().SetShader(cShader::GetShaderColor());
  cShader::GetShaderColor()->MakeActive();
  GLRecorder recorder;
  TYN::g_SpriteMgr.DrawPhysicsShapes();
  std::vector<int> counts = tyn_test::DrawCounts();
  std::sort(counts.begin(), counts.end());
  // The box's 4 corners and the circle's 16 points, as line loops.
  EXPECT_EQ(counts, (std::vector<int>{4, 16}));
}

}  // namespace
