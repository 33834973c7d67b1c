// The 2D physics world as the engine core drives it: created once at start
// with static border walls, stepped once per update.
#pragma once

#include "core/base/IdTable.h"

struct PointForce;

namespace TYN {

// 0.2 physics units per virtual unit; nothing changes it.
constexpr float kPhysicsScale = 0.2f;

// Makes the world with the given gravity and installs the engine's
// destruction listener (made on the first call).
void PhysicsCreateWorld(float gravityX, float gravityY);
// A static body at the origin with no fixture.
void PhysicsCreateAnchorBody();
// A static body with one box fixture of density 0.
void PhysicsCreateStaticBox(float centreX, float centreY, float halfWidth, float halfHeight);
// Sets the world's debug drawer to the engine's debug-draw object.
void PhysicsSetDebugDraw();

// Applies the registered point forces and steps the world; marks the step.
void StepPhysics(float dt);
// Whether a step was made since the mark was last cleared.
bool PhysicsStepMade();
void ClearPhysicsStepMade();
// Rebuilds the four border bodies around the visible virtual area.
void UpdatePhysicsWalls();

}  // namespace TYN

namespace TYN {
// Point forces applied to the bodies at each physics step.
extern cIdTable<PointForce> g_PointForces;
}  // namespace TYN
