// The engine's classes on the physics library's interfaces: the debug drawer
// that draws the library's debug shapes with the renderer, the ray-cast
// callback that filters fixtures by category and group, and the destruction
// listener.
#pragma once

#include "box2d/box2d.h"

class cShader;

namespace TYN {

// Draws in physics units converted to the screen; nothing without a shader
// or for a shape wholly outside the visible area. The caller makes the
// shader active.
class DebugDraw : public b2Draw {
 public:
  ~DebugDraw() override {}
  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

  void SetShader(cShader* shader) { m_pShader = shader; }
  cShader* GetShader() const { return m_pShader; }

 private:
  cShader* m_pShader = nullptr;  // not owned
};

// Keeps the closest fixture the ray hits whose category bits share a bit
// with the mask (0: any) and whose group is the group (0: any).
class MyRayCastCallback : public b2RayCastCallback {
 public:
  MyRayCastCallback();
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

  b2Fixture* m_pFixture;
  float m_fPointX, m_fPointY;
  float m_fNormalX, m_fNormalY;
  float m_fFraction;
  unsigned int m_iCategoryMask;  // the low 16 bits are used
  int m_iGroup;
};

// Told of every joint and fixture that goes with a destroyed body: a joint's
// engine ID leaves the joint table.
class MyDestructionListener : public b2DestructionListener {
 public:
  void SayGoodbye(b2Fixture* fixture) override;
  void SayGoodbye(b2Joint* joint) override;
};

// The engine's one debug drawer and ray-cast callback.
DebugDraw& GetDebugDraw();
MyRayCastCallback& GetRayCastCallback();

}  // namespace TYN
