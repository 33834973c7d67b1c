// cSprite: the physics body and the shapes (box, circle, outline polygon)
// with their fixtures, kept in step with the sprite's size, scale, flips,
// image, position and angle; the sprite manager's outlines of the shapes of
// sprites without a body.
#include <cmath>
#include <cstdint>
#include <vector>

#include "box2d/box2d.h"
#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/Image.h"
#include "render/ImageOutline.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"
#include "scene2d/physics/PhysicsGlue.h"

namespace {

constexpr float P = TYN::kPhysicsScale;

float Stretch() { return TYN::GetAspectCorrection(); }

float Larger(float a, float b) { return a > b ? a : b; }

void ReportUnsupported() { TYN::ReportErrorText("Unsupported Box2D shape"); }

// A body that has no world is never made; one that was made lives in the
// engine's world.
b2World* World() { return TYN::GetPhysicsWorld(); }

// The fixture of a shape used as it stands, with the properties of another.
b2FixtureDef FixtureLike(b2Fixture* model, b2Shape* shape)
{
  b2FixtureDef def;
  def.shape = shape;
  def.cloneShape = false;
  def.density = model->GetDensity();
  def.friction = model->GetFriction();
  def.restitution = model->GetRestitution();
  def.isSensor = model->IsSensor();
  def.filter = model->GetFilterData();
  def.userData = model->GetUserData();
  return def;
}

// The shape's vertices changed in place: the body's mass and its boxes in
// the broad phase follow.
void Refit(b2Body* body)
{
  if (!body) return;
  body->SetAwake(true);
  body->ResetMassData();
  body->SetTransform(body->GetPosition(), body->GetAngle());
}

// Sets a polygon up anew from vertices of its own that were changed.
void ResetPolygon(b2PolygonShape* polygon, bool reverse)
{
  b2Vec2 points[b2_maxPolygonVertices];
  const int count = polygon->m_count;
  for (int i = 0; i < count; ++i) points[i] = polygon->m_vertices[reverse ? count - 1 - i : i];
  polygon->Set(points, count);
}

}  // namespace

// --- shapes -------------------------------------------------------------------------

b2Shape* cSprite::GetExtraShape(int n) const
{
  return n >= 1 && n <= m_iExtraShapeCount ? m_pExtraShapes[n - 1] : nullptr;
}

b2Shape* cSprite::MakeBoxShape() const
{
  const float k = Stretch();
  b2PolygonShape* box = new b2PolygonShape;
  box->SetAsBox(m_fWidth / 2 * P, m_fHeight / 2 / k * P,
                b2Vec2((m_fWidth / 2 - m_fOffsetX) * P, (m_fHeight / 2 - m_fOffsetY) / k * P), 0);
  return box;
}

const OutlinePoint* cSprite::ShownOutline(float* pixelWidth, float* pixelHeight)
{
  if (m_iFrameCount > 0) {
    const SpriteFrame& frame = m_pFrames[m_iCurrentFrame];
    *pixelWidth = (float)frame.width;
    *pixelHeight = (float)frame.height;
    return m_pImage->GetOutlinePoints(frame.uLeft, frame.vTop, frame.uRight, frame.vBottom);
  }
  *pixelWidth = (float)m_pImage->GetWidth();
  *pixelHeight = (float)m_pImage->GetHeight();
  return m_pImage->GetOutlinePoints(m_pImage->GetU1(), m_pImage->GetV1(), m_pImage->GetU2(),
                                    m_pImage->GetV2());
}

// The outline is traced on the image as it is stored; a flipped sprite shows
// it mirrored about its middle, so the points are placed about the offset
// point the unflipped sprite has, then mirrored.
b2Shape* cSprite::MakeCircleShape()
{
  const float k = Stretch();
  float radius = 0;
  if (m_pImage) {
    const float offsetX = (m_iFlags & kFlipH) ? m_fWidth - m_fOffsetX : m_fOffsetX;
    const float offsetY = (m_iFlags & kFlipV) ? m_fHeight - m_fOffsetY : m_fOffsetY;
    float pixelW, pixelH;
    for (const OutlinePoint* p = ShownOutline(&pixelW, &pixelH); p; p = p->m_pNext) {
      const float dx = (p->x * m_fBaseWidth / pixelW - offsetX) * P;
      const float dy = (p->y * m_fBaseHeight / pixelH - offsetY) / k * P;
      radius = Larger(radius, std::sqrt(dx * dx + dy * dy));
    }
  } else {
    const float dx = (m_fOffsetX < m_fWidth / 2 ? m_fWidth - m_fOffsetX : m_fOffsetX) * P;
    const float dy = (m_fOffsetY < m_fHeight / 2 ? m_fHeight - m_fOffsetY : m_fOffsetY) / k * P;
    radius = std::sqrt(dx * dx + dy * dy);
  }
  b2CircleShape* circle = new b2CircleShape;
  circle->m_p.SetZero();
  circle->m_radius = radius;
  return circle;
}

b2Shape* cSprite::MakePolygonShape()
{
  if (!m_pImage || !m_pImage->GetTextureID()) return MakeBoxShape();
  float pixelW, pixelH;
  const OutlinePoint* outline = ShownOutline(&pixelW, &pixelH);
  const int count = CountOutlinePoints(outline);
  if (count <= 2) return MakeBoxShape();

  const float k = Stretch();
  const bool flipH = (m_iFlags & kFlipH) != 0, flipV = (m_iFlags & kFlipV) != 0;
  const float offsetX = flipH ? m_fWidth - m_fOffsetX : m_fOffsetX;
  const float offsetY = flipV ? m_fHeight - m_fOffsetY : m_fOffsetY;
  std::vector<b2Vec2> points;
  points.reserve((size_t)count);
  for (const OutlinePoint* p = outline; p; p = p->m_pNext) {
    float x = (p->x * m_fWidth / pixelW - offsetX) * P;
    float y = (p->y * m_fHeight / pixelH - offsetY) / k * P;
    points.push_back(b2Vec2(flipH ? -x : x, flipV ? -y : y));
  }
  // One mirrored axis turns the winding round.
  if (flipH != flipV) {
    for (size_t i = 0, j = points.size() - 1; i < j; ++i, --j) std::swap(points[i], points[j]);
  }
  b2PolygonShape* polygon = new b2PolygonShape;
  polygon->Set(points.data(), (int32)points.size());
  return polygon;
}

void cSprite::SetShape(int type, int shapeIndex)
{
  if (type == 4) return;
  if (shapeIndex > m_iExtraShapeCount || shapeIndex < -1) {
    cString text;
    text.Format("Cannot set the shape, shapeID %d does not exist", shapeIndex + 1);
    TYN::ReportError(text);
    return;
  }
  if (shapeIndex == -1) ClearExtraShapes();
  b2Shape** slot = shapeIndex <= 0 ? &m_pMainShape : &m_pExtraShapes[shapeIndex - 1];
  b2Shape* old = *slot;
  *slot = nullptr;

  b2Shape* shape = nullptr;
  switch (type) {
    case kShapeNone:
      break;
    case kShapeBox:
      shape = MakeBoxShape();
      break;
    case kShapeCircle:
      shape = MakeCircleShape();
      break;
    case kShapePolygon:
      shape = MakePolygonShape();
      break;
    default:
      TYN::ReportErrorText("Unrecognised physics shape for sprite in SetSpriteShape()");
      break;
  }
  if (!shape) {
    ReplaceShapeFixtures(old, nullptr);
    m_iShapeType = kShapeNone;
  } else {
    *slot = shape;
    m_iShapeType = type;
    ReplaceShapeFixtures(old, shape);
  }
  CalculatePhysicsRadius();
}

void cSprite::AddExtraShape(b2Shape* shape)
{
  if (!shape) return;
  b2Shape** shapes = new b2Shape*[m_iExtraShapeCount + 1];
  for (int i = 0; i < m_iExtraShapeCount; ++i) shapes[i] = m_pExtraShapes[i];
  shapes[m_iExtraShapeCount] = shape;
  delete[] m_pExtraShapes;
  m_pExtraShapes = shapes;
  ++m_iExtraShapeCount;
  ReplaceShapeFixtures(nullptr, shape);
  CalculatePhysicsRadius();
}

void cSprite::RebuildShape() { SetShape(m_iShapeType, 0); }

void cSprite::ReplaceShapeFixtures(b2Shape* oldShape, b2Shape* newShape)
{
  if (newShape && newShape == m_pMainShape)
    m_fBaseCircleRadius = newShape->m_radius / Larger(m_fWidth / m_fBaseWidth, m_fHeight / m_fBaseHeight);
  if (!m_pBody) {
    delete oldShape;
    return;
  }
  if (oldShape) {
    b2Fixture* fixture = m_pBody->GetFixtureList();
    while (fixture) {
      // A fixture made here goes to the head of the list, so it is not met.
      b2Fixture* next = fixture->GetNext();
      if (fixture->GetShape() == oldShape) {
        const b2FixtureDef def = FixtureLike(fixture, newShape);
        m_pBody->DestroyFixture(fixture);
        if (newShape) m_pBody->CreateFixture(&def);
      }
      fixture = next;
    }
    delete oldShape;
    return;
  }
  if (!newShape) return;
  b2FixtureDef def;
  if (b2Fixture* first = m_pBody->GetFixtureList()) {
    def = FixtureLike(first, newShape);
  } else {
    def.shape = newShape;
    def.cloneShape = false;
    def.filter.categoryBits = (uint16)m_iCategoryBits;
    def.filter.maskBits = (uint16)m_iMaskBits;
    def.filter.groupIndex = (int16)m_iGroup;
    def.density = 1;
    def.friction = 0.3f;
    def.restitution = 0.1f;
  }
  m_pBody->CreateFixture(&def);
}

void cSprite::ClearExtraShapes()
{
  if (m_pBody) {
    b2Fixture* fixture = m_pBody->GetFixtureList();
    while (fixture) {
      b2Fixture* next = fixture->GetNext();
      if (fixture->GetShape() != m_pMainShape) m_pBody->DestroyFixture(fixture);
      fixture = next;
    }
  }
  for (int i = 0; i < m_iExtraShapeCount; ++i) delete m_pExtraShapes[i];
  delete[] m_pExtraShapes;
  m_pExtraShapes = nullptr;
  m_iExtraShapeCount = 0;
  CalculatePhysicsRadius();
}

float cSprite::ShapesRadius() const
{
  float radius = 0;
  auto reach = [&radius](const b2Shape* shape) {
    if (!shape) return;
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        radius = Larger(radius, circle->m_p.Length() + circle->m_radius);
        break;
      }
      case b2Shape::e_edge: {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        radius = Larger(radius, Larger(edge->m_vertex1.Length(), edge->m_vertex2.Length()));
        break;
      }
      case b2Shape::e_polygon: {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < polygon->m_count; ++i) radius = Larger(radius, polygon->m_vertices[i].Length());
        break;
      }
      case b2Shape::e_chain: {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        for (int i = 0; i < chain->m_count; ++i) radius = Larger(radius, chain->m_vertices[i].Length());
        break;
      }
      default:
        ReportUnsupported();
        break;
    }
  };
  reach(m_pMainShape);
  for (int i = 0; i < m_iExtraShapeCount; ++i) reach(m_pExtraShapes[i]);
  return radius;
}

// Multiplies the circle centres and the polygon and chain vertices of every
// shape by (fx, fy); polygons are set up anew, their points in reverse order
// when asked.
void cSprite::MultiplyShapes(float fx, float fy, bool reverse)
{
  auto multiply = [fx, fy](b2Vec2* points, int count) {
    for (int i = 0; i < count; ++i) points[i].Set(points[i].x * fx, points[i].y * fy);
  };
  auto apply = [&](b2Shape* shape) {
    if (!shape) return;
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        b2CircleShape* circle = static_cast<b2CircleShape*>(shape);
        circle->m_p.x *= fx;
        circle->m_p.y *= fy;
        break;
      }
      case b2Shape::e_polygon: {
        b2PolygonShape* polygon = static_cast<b2PolygonShape*>(shape);
        multiply(polygon->m_vertices, polygon->m_count);
        // Normals and centroid follow the moved vertices.
        ResetPolygon(polygon, reverse);
        break;
      }
      case b2Shape::e_chain: {
        b2ChainShape* chain = static_cast<b2ChainShape*>(shape);
        multiply(chain->m_vertices, chain->m_count);
        break;
      }
      default:
        break;
    }
  };
  apply(m_pMainShape);
  for (int i = 0; i < m_iExtraShapeCount; ++i) apply(m_pExtraShapes[i]);
  Refit(m_pBody);
}

void cSprite::ScaleShapes(float ratioX, float ratioY)
{
  // The main circle takes its unscaled radius times the larger scale; extra
  // circles grow as it does.
  float circleRatio = 1;
  if (m_pMainShape->GetType() == b2Shape::e_circle) {
    b2CircleShape* main = static_cast<b2CircleShape*>(m_pMainShape);
    const float radius = m_fBaseCircleRadius * Larger(m_fWidth / m_fBaseWidth, m_fHeight / m_fBaseHeight);
    if (main->m_radius > 0) circleRatio = radius / main->m_radius;
    main->m_radius = radius;
  }
  for (int i = 0; i < m_iExtraShapeCount; ++i) {
    if (m_pExtraShapes[i] && m_pExtraShapes[i]->GetType() == b2Shape::e_circle)
      m_pExtraShapes[i]->m_radius *= circleRatio;
  }
  MultiplyShapes(ratioX, ratioY, false);
}

void cSprite::MirrorShapes(bool horizontal, bool vertical)
{
  MultiplyShapes(horizontal ? -1.0f : 1.0f, vertical ? -1.0f : 1.0f, horizontal != vertical);
}

bool cSprite::ShapesContain(float x, float y) const
{
  const float k = Stretch();
  b2Transform transform;
  transform.p.Set(m_fX * P, m_fY / k * P);
  transform.q.s = (float)std::sin((double)m_fAngle);
  transform.q.c = (float)std::cos((double)m_fAngle);
  const b2Vec2 point(x * P, y / k * P);
  if (m_pMainShape->TestPoint(transform, point)) return true;
  for (int i = 0; i < m_iExtraShapeCount; ++i) {
    if (m_pExtraShapes[i] && m_pExtraShapes[i]->TestPoint(transform, point)) return true;
  }
  return false;
}

// --- body -----------------------------------------------------------------------------

void cSprite::CreatePhysicsBody(int type)
{
  if (type < b2_staticBody || type > b2_dynamicBody || !World()) return;
  if (m_pBody) DestroyBody();
  b2BodyDef def;
  def.type = (b2BodyType)type;
  def.position.Set(m_fX * P, m_fY / Stretch() * P);
  def.angle = m_fAngle;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  m_pBody = World()->CreateBody(&def);
  if (!m_pBody) return;
  if (m_pMainShape) ReplaceShapeFixtures(nullptr, m_pMainShape);
  for (int i = 0; i < m_iExtraShapeCount; ++i) ReplaceShapeFixtures(nullptr, m_pExtraShapes[i]);
}

void cSprite::ResetContactCursors()
{
  TYN::SkipSpriteContacts(this);
  if (m_pBody) {
    for (b2ContactEdge* edge = m_pBody->GetContactList(); edge; edge = edge->next) {
      cSprite* other = reinterpret_cast<cSprite*>(edge->other->GetUserData().pointer);
      if (!other) continue;
      b2ContactEdge* cursor = static_cast<b2ContactEdge*>(other->m_pContactCursor);
      while (cursor && cursor->other == m_pBody) cursor = cursor->next;
      other->m_pContactCursor = cursor;
    }
  }
  m_pContactCursor = nullptr;
}

// The body leaves the world while it is moved, so that its contacts start
// anew from the new place.
template <typename Place>
static void Relocate(b2Body* body, Place place)
{
  const bool enabled = body->IsEnabled();
  body->SetEnabled(false);
  place(body);
  if (enabled) {
    body->SetEnabled(true);
    body->SetAwake(true);
  }
}

void cSprite::MoveBody()
{
  ResetContactCursors();
  const b2Vec2 at(m_fX * P, m_fY / Stretch() * P);
  Relocate(m_pBody, [at](b2Body* body) {
    body->SetTransform(at, body->GetAngle());
    body->SetLinearVelocity(b2Vec2(0, 0));
  });
}

void cSprite::TurnBody()
{
  ResetContactCursors();
  const float angle = m_fAngle;
  Relocate(m_pBody, [angle](b2Body* body) {
    body->SetTransform(body->GetPosition(), angle);
    body->SetAngularVelocity(0);
  });
}

void cSprite::DestroyBody()
{
  ResetContactCursors();
  if (World()) World()->DestroyBody(m_pBody);
  m_pBody = nullptr;
}

void cSprite::ReleasePhysics()
{
  if (m_pBody) DestroyBody();
  delete m_pMainShape;
  m_pMainShape = nullptr;
  ClearExtraShapes();
}

// --- the sprite manager's outlines ----------------------------------------------------

namespace TYN {

void cSpriteMgrEx::DrawPhysicsShapes()
{
  const b2Color colour(0.4f, 0.77f, 1.0f, 1.0f);
  DebugDraw& drawer = GetDebugDraw();
  const float k = Stretch();
  for (DrawListEntry* entry = m_pHead; entry; entry = entry->next) {
    if (entry->type != DrawListEntry::kSprite) continue;
    const cSprite* sprite = entry->Sprite();
    const b2Shape* shape = sprite->GetMainShape();
    if (!sprite->GetVisible() || !shape || sprite->GetPhysicsBody()) continue;
    b2Transform transform;
    transform.p.Set(sprite->GetXByOffset() * P, sprite->GetYByOffset() / k * P);
    transform.q.s = (float)std::sin((double)sprite->GetAngleRad());
    transform.q.c = (float)std::cos((double)sprite->GetAngleRad());
    if (shape->GetType() == b2Shape::e_circle) {
      const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
      drawer.DrawCircle(b2Mul(transform, circle->m_p), circle->m_radius, colour);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
      b2Vec2 points[b2_maxPolygonVertices];
      for (int i = 0; i < polygon->m_count; ++i) points[i] = b2Mul(transform, polygon->m_vertices[i]);
      drawer.DrawPolygon(points, polygon->m_count, colour);
    } else {
      ReportUnsupported();
    }
  }
}

}  // namespace TYN
