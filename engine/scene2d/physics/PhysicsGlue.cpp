/*
 * Draws the physics world's debug shapes on the screen, filters ray-cast hits and drops the IDs of
 * joints that go with their bodies. A shape's points are converted to screen positions while a box
 * around them grows; a shape whose box misses the visible area is skipped, otherwise DrawPoints
 * issues one draw per fill, outline or line. The drawer needs a shader that is set and already
 * active, as DrawPhysicsDebug arranges. The ray-cast callback leaves its result in its own fields,
 * and a ray that hits nothing leaves them as they were.
 */
#include "scene2d/physics/PhysicsGlue.h"

#include <cmath>
#include <vector>

#include "core/display/Display.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Physics2D.h"

namespace TYN {

namespace {

DebugDraw g_DebugDraw;
MyRayCastCallback g_RayCastCallback;

constexpr int kCirclePoints = 16;
// A full turn divided by kCirclePoints, 360 / 16 = 22.5, so the two constants must change together
// or the circle no longer closes evenly.
constexpr float kCircleStep = 0.3926991f;  // 22.5 degrees
constexpr float kLineScale = 255.0f;
// Fills are drawn at half strength and half opacity.
constexpr float kFillScale = 128.0f;

struct cScreenPoint {
  float x, y;
};

// Undoes the conversion PlaceBox makes: the scale is divided out and y is multiplied by the aspect
// correction, giving virtual units, which then become screen positions.
cScreenPoint ToScreen(float x, float y)
{
  return {WorldToScreenX(x / kPhysicsScale), WorldToScreenY(y * GetAspectCorrection() / kPhysicsScale)};
}

cScreenPoint ToScreen(const b2Vec2& p) { return ToScreen(p.x, p.y); }

// The screen box of a shape, and whether any of it lies in the visible area.
struct cScreenBox {
  void Add(const cScreenPoint& p)
  {
    left = std::fmin(left, p.x);
    right = std::fmax(right, p.x);
    top = std::fmin(top, p.y);
    bottom = std::fmax(bottom, p.y);
  }
  bool Visible() const
  {
    // A box that just touches an edge still counts as visible.
    return !(right < GetScreenBoundsLeft() || bottom < GetScreenBoundsTop() ||
             left > GetScreenBoundsRight() || top > GetScreenBoundsBottom());
  }
  // Starts inside out, so the first point added sets all four sides, and a box without points is
  // not visible.
  float left = 10000000.0f, top = 10000000.0f, right = -10000000.0f, bottom = -10000000.0f;
};

struct cColourBytes {
  cColourBytes(const b2Color& colour, float scale)
  {
    const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int i = 0; i < 4; ++i) {
      const float value = channels[i] * scale;
      // Clamped before the cast, because converting an out-of-range float to a byte is undefined.
      // A channel of 0.5 gives 127 for a line and 64 for a fill.
      bytes[i] = (unsigned char)(value <= 0 ? 0 : value >= 255 ? 255 : value);
    }
  }
  unsigned char bytes[4];
};

// One draw of the points in one colour; the shader is active.
void DrawPoints(cShader* shader, const std::vector<cScreenPoint>& points, const cColourBytes& colour,
                int primitive)
{
  const int count = (int)points.size();
  std::vector<float> positions(2 * points.size());
  std::vector<unsigned char> colours(4 * points.size());
  const int position = shader->GetAttribLocation("position");
  const int color = shader->GetAttribLocation("color");
  // With no buffers bound, the attribute pointers below refer to ordinary memory.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  // The arrays are handed over before the loop fills them, which relies on their being read only
  // at the draw. Neither vector may be resized after this point.
  if (position >= 0) shader->SetAttribFloat(position, 2, 0, positions.data());
  if (color >= 0) shader->SetAttribUByte(color, 4, 0, true, colours.data());
  for (int i = 0; i < count; ++i) {
    positions[2 * i] = points[i].x;
    positions[2 * i + 1] = points[i].y;
    for (int c = 0; c < 4; ++c) colours[4 * i + c] = colour.bytes[c];
  }
  shader->DrawPrimitives(primitive, 0, count);
}

std::vector<cScreenPoint> PolygonOnScreen(const b2Vec2* vertices, int32 count, cScreenBox& box)
{
  std::vector<cScreenPoint> points;
  for (int32 i = 0; i < count; ++i) {
    points.push_back(ToScreen(vertices[i]));
    box.Add(points.back());
  }
  return points;
}

std::vector<cScreenPoint> CircleOnScreen(const b2Vec2& centre, float radius, cScreenBox& box)
{
  // Two opposite corners are enough for the box, since Add sorts out which is left or right, top
  // or bottom.
  box.Add(ToScreen(centre.x - radius, centre.y - radius));
  box.Add(ToScreen(centre.x + radius, centre.y + radius));
  std::vector<cScreenPoint> points;
  for (int i = 0; i < kCirclePoints; ++i) {
    const float angle = (float)i * kCircleStep;
    points.push_back(ToScreen(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
  }
  return points;
}

}  // namespace

DebugDraw& GetDebugDraw() { return g_DebugDraw; }
MyRayCastCallback& GetRayCastCallback() { return g_RayCastCallback; }

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = PolygonOnScreen(vertices, vertexCount, box);
  if (!box.Visible()) return;
  DrawPoints(m_pShader, points, cColourBytes(color, kLineScale), cShader::kLineLoop);
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = PolygonOnScreen(vertices, vertexCount, box);
  if (!box.Visible()) return;
  // A fan from the first vertex covers the polygon because the library's polygons are convex. The
  // outline comes second so that it lies over the fill.
  DrawPoints(m_pShader, points, cColourBytes(color, kFillScale), cShader::kTriangleFan);
  DrawPoints(m_pShader, points, cColourBytes(color, kLineScale), cShader::kLineLoop);
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = CircleOnScreen(center, radius, box);
  if (!box.Visible()) return;
  DrawPoints(m_pShader, points, cColourBytes(color, kLineScale), cShader::kLineLoop);
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = CircleOnScreen(center, radius, box);
  if (!box.Visible()) return;
  const cColourBytes line(color, kLineScale);
  DrawPoints(m_pShader, points, cColourBytes(color, kFillScale), cShader::kTriangleFan);
  DrawPoints(m_pShader, points, line, cShader::kLineLoop);
  // The line from the centre to the rim along the body's axis makes the circle's rotation visible.
  DrawPoints(m_pShader, {ToScreen(center), ToScreen(center + radius * axis)}, line, cShader::kLines);
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = {ToScreen(p1), ToScreen(p2)};
  box.Add(points[0]);
  box.Add(points[1]);
  if (!box.Visible()) return;
  DrawPoints(m_pShader, points, cColourBytes(color, kLineScale), cShader::kLines);
}

void DebugDraw::DrawTransform(const b2Transform&) {}

// The requested point size is ignored.
void DebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color& color)
{
  if (!m_pShader) return;
  cScreenBox box;
  const std::vector<cScreenPoint> points = {ToScreen(p)};
  box.Add(points[0]);
  if (!box.Visible()) return;
  DrawPoints(m_pShader, points, cColourBytes(color, kLineScale), cShader::kPoints);
}

MyRayCastCallback::MyRayCastCallback()
    : m_pFixture(nullptr),
      m_fPointX(0),
      m_fPointY(0),
      m_fNormalX(0),
      m_fNormalY(0),
      m_fFraction(1.0f),
      m_iCategoryMask(0xFFFF),
      m_iGroup(0)
{
}

float MyRayCastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                       float fraction)
{
  m_iCategoryMask &= 0xFFFF;
  const b2Filter& filter = fixture->GetFilterData();
  // Mask 6 accepts category 2 (6 & 2 = 2) and refuses category 1. A fixture with no category bits
  // passes only when the mask is 0.
  if (m_iCategoryMask != 0 && (m_iCategoryMask & filter.categoryBits) == 0) return -1;
  if (m_iGroup != 0 && m_iGroup != filter.groupIndex) return -1;
  m_pFixture = fixture;
  m_fPointX = point.x;
  m_fPointY = point.y;
  m_fNormalX = normal.x;
  m_fNormalY = normal.y;
  m_fFraction = fraction;
  return fraction;
}

void MyDestructionListener::SayGoodbye(b2Fixture*) {}

// The world is about to free the joint, so its ID must leave the table now or it would lead to
// freed memory.
void MyDestructionListener::SayGoodbye(b2Joint* joint) { ForgetJoint(joint); }

}  // namespace TYN
