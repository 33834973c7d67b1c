// The 2D physics world as the engine drives it: made once at start with a
// static anchor and four static border walls, stepped once per update with
// the registered point forces, its walls rebuilt around the virtual screen.
//
// Positions handed to the world are virtual units converted to physics
// units: x times the physics scale, y divided by the display's stretch (its
// aspect correction) and times the scale. Main thread only.
#pragma once

#include "core/base/IdTable.h"

class b2Body;
class b2Contact;
class b2Joint;
class b2World;
class cSprite;

// A force that pulls (positive power) or pushes every dynamic body within
// its range toward or away from a point, in virtual units.
struct PointForce {
  float x = 0;
  float y = 0;
  float range = -1;  // negative reaches every body
  float power = 0;
  float limit = 0;    // upper bound of a fading force; 0 or less: none
  bool fade = false;  // the strength falls with the squared distance
};

namespace TYN {

// 0.2 physics units per virtual unit; nothing changes it.
constexpr float kPhysicsScale = 0.2f;
// The iterations of every step.
constexpr int kPhysicsVelocityIterations = 10;
constexpr int kPhysicsPositionIterations = 10;

// The walls in the order they are made and rebuilt.
enum PhysicsWall { kWallBottom, kWallRight, kWallLeft, kWallTop, kWallCount };

// Makes the world with the given gravity (replacing one made before) and
// installs the engine's destruction listener, made on the first call.
void PhysicsCreateWorld(float gravityX, float gravityY);
// A static body at the origin with no fixture.
void PhysicsCreateAnchorBody();
// The four walls around the 100 x 100 virtual screen of engine start, 0.1
// units outside each edge.
void PhysicsCreateWalls();
// Installs the engine's debug drawer in the world with the 2D colour shader.
void PhysicsSetDebugDraw();

// Applies the registered point forces and steps the world; marks the step
// and puts the world-contact cursor at none.
void StepPhysics(float dt);
// Whether a step was made since the mark was last cleared.
bool PhysicsStepMade();
void ClearPhysicsStepMade();
// Rebuilds the four walls around the current virtual screen: the bottom and
// right walls' inner faces on the bottom and right edges, the top and left
// walls' 0.1 units outside theirs.
void UpdatePhysicsWalls();

// Moves the world-contact cursor past the contacts at it that involve the
// sprite's body, up to the first one that does not.
void SkipSpriteContacts(cSprite* sprite);
// Takes a joint's engine ID (its user data) out of the joint table; the
// joint removed from the table, not deleted.
b2Joint* ForgetJoint(b2Joint* joint);

// The physics debug pass of the 2D front render: when the debug view is on,
// the sprites' physics shapes and the world's shapes, joints and centres of
// mass drawn over the screen.
void DrawPhysicsDebug();

// --- engine physics state ---

b2World* GetPhysicsWorld();
b2Body* GetPhysicsAnchor();
// Null before the walls are made.
b2Body* GetPhysicsWall(PhysicsWall wall);
bool GetPhysicsDebug();
void SetPhysicsDebug(bool on);
// A contact of the world's contact list, or null.
b2Contact* GetWorldContactCursor();
void SetWorldContactCursor(b2Contact* contact);

}  // namespace TYN

namespace TYN {
// Point forces applied to the bodies at each physics step.
extern cIdTable<PointForce> g_PointForces;
// The engine's joints by ID.
extern cIdTable<b2Joint> g_Joints;
}  // namespace TYN
