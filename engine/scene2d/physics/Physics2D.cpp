// The engine's physics world: its start-up bodies, walls, step and point
// forces.
#include "scene2d/Physics2D.h"

#include <cmath>

#include "core/display/Display.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/SpriteMgr.h"
#include "scene2d/physics/PhysicsGlue.h"

namespace TYN {

cIdTable<PointForce> g_PointForces(cIdBuckets::kPointForces);
// A joint's ID is also kept in the joint's user data, which is how ForgetJoint finds the entry
// from the joint alone. The two must agree.
cIdTable<b2Joint> g_Joints(cIdBuckets::kJoints);

namespace {

// Never destroyed: its workers end with the process.
b2World* g_pWorld = nullptr;
MyDestructionListener* g_pDestructionListener = nullptr;
b2Body* g_pAnchor = nullptr;
b2Body* g_pWalls[kWallCount] = {};
// Place in the world's contact list, null when there is none. It points into memory the world
// owns, so it must be dropped or moved on before that contact goes.
b2Contact* g_pContactCursor = nullptr;
bool g_bStepMade = false;
bool g_bPhysicsDebug = false;

// A wall's centre and half-size in virtual units.
struct cWallPlace {
  float x, y, halfWidth, halfHeight;
};

// Moves the body and gives it a new box, since a fixture's shape is not resized in place. Heights
// are divided by the aspect correction before scaling, and ToScreen in the debug drawer multiplies
// by it again. Only the first fixture is removed, so the body must not carry more than one.
void PlaceBox(b2Body* body, const cWallPlace& place)
{
  const float s = kPhysicsScale, k = GetAspectCorrection();
  body->SetTransform(b2Vec2(place.x * s, place.y / k * s), 0);
  if (b2Fixture* fixture = body->GetFixtureList()) body->DestroyFixture(fixture);
  b2PolygonShape box;
  box.SetAsBox(place.halfWidth * s, place.halfHeight / k * s);
  body->CreateFixture(&box, 0.0f);
}

b2Body* CreateStaticBody(float x, float y)
{
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(x, y);
  return g_pWorld->CreateBody(&def);
}

// A force on a dynamic body at its origin; false when the body is out of
// reach or a fading force would divide by its distance of 0.
bool ForceOn(const PointForce& force, const b2Vec2& point, float range, const b2Vec2& origin, b2Vec2* out)
{
  const float dx = point.x - origin.x, dy = point.y - origin.y;
  const float d2 = dx * dx + dy * dy;
  // A negative range reaches every distance. The squares are compared, so the root is taken only
  // for bodies within reach.
  if (range >= 0 && d2 > range * range) return false;
  const float d = std::sqrt(d2);
  float strength = force.power;
  if (force.fade) {
    if (d < 0.00001f) return false;
    // Fades with the square of the distance: power 100 at distance 5 gives 100 / 25 = 4, and a
    // limit of 3 cuts that to 3. A limit of 0 or less means no cap.
    strength = force.power / d2;
    if (force.limit > 0) strength = std::fmin(force.limit, strength);
  }
  // At the point itself there is no direction to normalise, so a force that does not fade pushes
  // along positive x. Elsewhere the vector runs from body to point, so positive power attracts.
  const b2Vec2 direction = d < 0.00001f ? b2Vec2(1, 0) : b2Vec2(dx / d, dy / d);
  *out = strength * direction;
  return true;
}

void ApplyPointForces()
{
  const float s = kPhysicsScale, k = GetAspectCorrection();
  // The table itself holds the loop position, so nothing called in this loop may start another
  // walk over the point forces.
  for (PointForce* force = g_PointForces.GetFirst(); force; force = g_PointForces.GetNext()) {
    const b2Vec2 point(force->x * s, force->y / k * s);
    const float range = force->range * s;
    for (b2Body* body = g_pWorld->GetBodyList(); body; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody) continue;
      const b2Vec2 origin = body->GetTransform().p;
      b2Vec2 push;
      // Acts at the body's origin, not its centre of mass, so it can also turn the body. The last
      // argument wakes a sleeping one.
      if (ForceOn(*force, point, range, origin, &push)) body->ApplyForce(push, origin, true);
    }
  }
}

}  // namespace

void PhysicsCreateWorld(float gravityX, float gravityY)
{
  // A second engine start begins with a new world.
  delete g_pWorld;
  // The anchor, walls and contacts were freed with the old world, so no pointer to them may
  // survive. The listener is not owned by the world and is used again.
  g_pAnchor = nullptr;
  for (b2Body*& wall : g_pWalls) wall = nullptr;
  g_pContactCursor = nullptr;
  g_pWorld = new b2World(b2Vec2(gravityX, gravityY));
  if (!g_pDestructionListener) g_pDestructionListener = new MyDestructionListener;
  g_pWorld->SetDestructionListener(g_pDestructionListener);
}

// The anchor has no fixture, so it collides with nothing.
void PhysicsCreateAnchorBody()
{
  if (g_pWorld) g_pAnchor = CreateStaticBody(0, 0);
}

void PhysicsCreateWalls()
{
  if (!g_pWorld) return;
  // Around the 100 x 100 virtual screen of engine start, 0.1 outside each
  // edge: bottom, right, left, top.
  const cWallPlace places[kWallCount] = {
      {50.0f, 101.1f, 50.0f, 1.0f},
      {101.1f, 50.0f, 1.0f, 50.0f},
      {-1.1f, 50.0f, 1.0f, 50.0f},
      {50.0f, -1.1f, 50.0f, 1.0f},
  };
  for (int i = 0; i < kWallCount; ++i) {
    g_pWalls[i] = CreateStaticBody(0, 0);
    PlaceBox(g_pWalls[i], places[i]);
  }
}

// Needed again after each PhysicsCreateWorld, because a new world starts without a drawer.
void PhysicsSetDebugDraw()
{
  if (!g_pWorld) return;
  g_pWorld->SetDebugDraw(&GetDebugDraw());
  GetDebugDraw().SetShader(cShader::GetShaderColor());
}

// Called when the virtual area changes. At 1024 x 768 the bottom wall is centred at 769 with
// half-height 1 and so covers 768 to 770, while the top one covers -2.1 to -0.1. Walls not created
// yet are skipped.
void UpdatePhysicsWalls()
{
  const float w = (float)GetVirtualWidth(), h = (float)GetVirtualHeight();
  const cWallPlace places[kWallCount] = {
      {w / 2, h + 1, w / 2, 1},
      {w + 1, h / 2, 1, h / 2},
      {-1.1f, h / 2, 1, h / 2},
      {w / 2, -1.1f, w / 2, 1},
  };
  for (int i = 0; i < kWallCount; ++i) {
    if (g_pWalls[i]) PlaceBox(g_pWalls[i], places[i]);
  }
}

void StepPhysics(float dt)
{
  g_bStepMade = true;
  // The step may destroy contacts, so a cursor kept across it could dangle.
  g_pContactCursor = nullptr;
  if (!g_pWorld) return;
  // Forces go in before the step, which uses them and by default clears them, so they are applied
  // afresh each time.
  if (g_PointForces.GetCount() > 0) ApplyPointForces();
  g_pWorld->Step(dt, kPhysicsVelocityIterations, kPhysicsPositionIterations);
}

bool PhysicsStepMade() { return g_bStepMade; }
void ClearPhysicsStepMade() { g_bStepMade = false; }

// Moves the cursor on to the first contact in which neither body carries the sprite in its user
// data, or to null, so that the sprite's contacts can go without the cursor pointing at one.
void SkipSpriteContacts(cSprite* sprite)
{
  const uintptr_t key = reinterpret_cast<uintptr_t>(sprite);
  while (g_pContactCursor) {
    b2Body* a = g_pContactCursor->GetFixtureA()->GetBody();
    b2Body* b = g_pContactCursor->GetFixtureB()->GetBody();
    if (a->GetUserData().pointer != key && b->GetUserData().pointer != key) break;
    g_pContactCursor = g_pContactCursor->GetNext();
  }
}

b2Joint* ForgetJoint(b2Joint* joint)
{
  if (!joint) return nullptr;
  return g_Joints.RemoveItem((unsigned int)joint->GetUserData().pointer);
}

// Sets all render state it depends on, then activates the shader, because the drawer's methods
// expect it to be active already.
void DrawPhysicsDebug()
{
  if (!g_bPhysicsDebug || !g_pWorld) return;
  DebugDraw& drawer = GetDebugDraw();
  cRenderer::SetDepthTest(0);
  PlatformSetTransparencyMode(1);
  cRenderer::SetDepthRange(0, 1);
  RestoreScissor();
  if (cShader* shader = drawer.GetShader()) shader->MakeActive();
  g_SpriteMgr.DrawPhysicsShapes();
  drawer.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit);
  g_pWorld->DebugDraw();
}

b2World* GetPhysicsWorld() { return g_pWorld; }
b2Body* GetPhysicsAnchor() { return g_pAnchor; }
b2Body* GetPhysicsWall(PhysicsWall wall) { return wall >= 0 && wall < kWallCount ? g_pWalls[wall] : nullptr; }
bool GetPhysicsDebug() { return g_bPhysicsDebug; }
void SetPhysicsDebug(bool on) { g_bPhysicsDebug = on; }
b2Contact* GetWorldContactCursor() { return g_pContactCursor; }
void SetWorldContactCursor(b2Contact* contact) { g_pContactCursor = contact; }

}  // namespace TYN

namespace {

// The walls stand at the edges of the virtual area.
class cPhysicsDisplayListener final : public TYN::cDisplayListener {
 public:
  void OnVirtualArea() override { TYN::UpdatePhysicsWalls(); }
};

cPhysicsDisplayListener g_physicsDisplayListener;
// The comma expression registers the listener during start-up. The listener is defined above it
// and so is constructed first.
[[maybe_unused]] const bool g_bPhysicsListens = (TYN::AddDisplayListener(&g_physicsDisplayListener), true);

}  // namespace
