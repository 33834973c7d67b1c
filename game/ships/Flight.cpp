// The flight model: the per-frame motion of every space object.
#include <cmath>

#include "game/ai/ShipAI.h"
#include "game/combat/CombatState.h"
#include "game/combat/Weapons.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "game/ships/Drive.h"
#include "scene3d/face/Objects.h"

namespace {

// The displacement of a ship per frame while its drive is engaged.
constexpr float kDriveMove = 1.5f;
// Regeneration stops once the shield reaches this; it is not a cap on larger shields.
constexpr float kFullShield = 100.0f;

void PlaceAt(uint32_t objectId, const Vector3& at) { TYN::SetObjectPosition(objectId, at.x, at.y, at.z); }

void TurnTo(uint32_t objectId, const Vector3& angles)
{
  TYN::SetObjectRotation(objectId, angles.x, angles.y, angles.z);
}

// value toward target by step, landing on target rather than passing it.
float Approach(float value, float target, float step)
{
  // Going from 0.9 toward 1 by 0.25 lands on 1 and not on 1.15.
  if (value < target) return value + step > target ? target : value + step;
  if (value > target) return value - step < target ? target : value - step;
  return value;
}

// The direction of motion follows the nose, slowed by the heading rate.
void FollowNose(SpaceObject& o)
{
  const Vector3 nose = ObjectAngles(o.objectId);
  o.heading.x = ApproachAngle(o.heading.x, nose.x, o.headingRate);
  o.heading.y = ApproachAngle(o.heading.y, nose.y, o.headingRate);
  o.heading.z = ApproachAngle(o.heading.z, nose.z, o.headingRate);
}

}  // namespace

// Places the object from its stored position, recharges the shield and then takes one of three
// paths: a spin for things that are not ships, the AI's flight, or the player's controls. Ships
// move as engine objects, and ApplyDisplacement carries the result back into the stored position.
void SpaceObject::Update(int32_t index, bool controlled, bool isPlayer)
{
  const Vector3 at = position.ToCameraRelative();
  PlaceAt(objectId, at);
  // ApplyDisplacement measures the frame's motion from this point, so it must be taken before
  // anything moves the object.
  frameStartPos = ObjectPosition(objectId);
  enginePos = frameStartPos;

  if (shieldDelay > 0) --shieldDelay;
  if (shieldDelay == 0 && shield < kFullShield) {
    const float regen = g_InputLayer.pips.shieldRegen;
    // Others regain a point in 100 frames. The player's rate follows the shield pips, and from
    // armour 1 up it falls as the armour grows: armour 10 recharges at a tenth of the rate of
    // armour 1.
    if (!isPlayer) shield += 0.01f;
    else if (armour < 1) shield += regen;
    else shield += 0.0005f / armour * regen;
  }
  if (!alive) return;

  const uint32_t scratch = g_ScratchObject.objectId;
  if (!isShip) {
    if (spin.x == 0 && spin.y == 0 && spin.z == 0) return;
    const float angleZ = WrapAngle(TYN::GetObjectAngleZ(objectId));
    const float angleY = WrapAngle(TYN::GetObjectAngleY(objectId));
    const float angleX = WrapAngle(TYN::GetObjectAngleX(objectId));
    // The spin is applied about the local axes on the scratch object, and only the resulting
    // angles are copied back.
    TYN::SetObjectRotation(scratch, angleX, angleY, angleZ);
    TYN::RotateObjectLocalX(scratch, spin.x);
    TYN::RotateObjectLocalY(scratch, spin.y);
    TYN::RotateObjectLocalZ(scratch, spin.z);
    TurnTo(objectId, ObjectAngles(scratch));
    return;
  }

  float move = speed;
  if (driveState == 1) {
    // At half of its acceleration value in speed, a ship with a mass lock factor of 1000 gets a
    // multiplier of 500.
    const float factor = speed / acceleration * MassLockFactor(index);
    if (factor > 1) driveMultiplier = factor;
    else JumpDrive::Engage(index);
    // Under the drive the step is fixed and the speed acts through the multiplier: 1.5 at a
    // multiplier of 500 moves the stored position by 750.
    move = kDriveMove;
  }

  if (!controlled) {
    ShipAI::Think(index);
    Weapons::FireAtTarget(index);
    UpdateThrottle(false);
    FollowNose(*this);
    // The scratch object makes the move along the heading, so the ship can slide one way while its
    // nose points another.
    PlaceAt(scratch, ObjectPosition(objectId));
    TurnTo(scratch, heading);
    TYN::MoveObjectLocalZ(scratch, move);
    PlaceAt(objectId, ObjectPosition(scratch));
    ApplyDisplacement();
    return;
  }

  target.Validate();
  TickCooldowns();
  InputLayer& input = g_InputLayer;
  // After drift the drift motion dies away at the ship's acceleration.
  const bool coasting = !input.drift && input.driftSpeed != 0;
  // While drifting the throttle has no effect on the speed, and no exhaust is spawned.
  if (!input.drift) UpdateThrottle(true);
  if (coasting) input.driftSpeed = Approach(input.driftSpeed, 0, acceleration * 0.005f);
  PlaceAt(scratch, ObjectPosition(objectId));
  // The drift step comes first and the normal step starts from where it ends, so the two motions
  // add up.
  if (input.drift || coasting) {
    TurnTo(scratch, input.driftAngles);
    TYN::MoveObjectLocalZ(scratch, input.driftSpeed);
  }
  FollowNose(*this);
  TurnTo(scratch, heading);
  TYN::MoveObjectLocalZ(scratch, move);
  PlaceAt(objectId, ObjectPosition(scratch));
  // ApplyDisplacement multiplies the whole motion by the drive multiplier; dividing here cancels
  // that, so thrusters push equally far with the drive on or off.
  if (input.lateralThrust != 0) TYN::MoveObjectLocalX(objectId, input.lateralThrust / driveMultiplier);
  if (input.verticalThrust != 0) TYN::MoveObjectLocalY(objectId, input.verticalThrust / driveMultiplier);
  ApplyDisplacement();
  if (OrderCount() > 0) ShipAI::ExecuteOrder(index);
}

// The speed closes in on the throttle's share of the acceleration value. As the step is 0.005 of
// that value, full throttle from rest takes about 200 frames without a boost, for any class.
void SpaceObject::UpdateThrottle(bool boost)
{
  float top = acceleration;
  if (boost) top *= 1 + g_InputLayer.pips.speedBoost;
  speed = Approach(speed, top / 100 * throttle, acceleration * 0.005f);
  if (throttle <= 0 || speed <= 0) return;

  // The exhaust: one flash at every nozzle, living longer the faster the
  // ship goes, and longer still under the drive.
  const float life = std::ceil(speed / acceleration * (driveState == 1 ? 5.0f : 2.0f));
  const uint32_t scratch = g_ScratchObject.objectId;
  const Vector3 at = ObjectPosition(objectId);
  const Vector3 angles = ObjectAngles(objectId);
  FlashList& flashes = g_CombatState.flashes;
  for (const Vector3& nozzle : exhaustPoints) {
    // Each nozzle starts again from the ship's place and angles, as the local moves below would
    // otherwise add up from one nozzle to the next.
    PlaceAt(scratch, at);
    TurnTo(scratch, angles);
    TYN::MoveObjectLocalX(scratch, nozzle.x);
    TYN::MoveObjectLocalY(scratch, nozzle.y);
    TYN::MoveObjectLocalZ(scratch, nozzle.z + speed);
    const Vector3 p = ObjectPosition(scratch);
    const Vector3 a = ObjectAngles(scratch);
    flashes.Spawn(p.x, p.y, p.z, a.x, a.y, a.z, speed * 0.5f, int32_t(life), exhaustSize * flashes.flicker);
  }
}

// Call it after the last move of the frame. The stored position gains the distance travelled since
// frameStartPos times the drive multiplier, which is how the drive covers far more than the engine
// object moves.
void SpaceObject::ApplyDisplacement()
{
  const Vector3 now = ObjectPosition(objectId);
  const float dx = now.x - frameStartPos.x;
  const float dy = now.y - frameStartPos.y;
  const float dz = now.z - frameStartPos.z;
  if (dx != 0) position.x.Add(driveMultiplier * dx);
  if (dy != 0) position.y.Add(driveMultiplier * dy);
  if (dz != 0) position.z.Add(driveMultiplier * dz);
}
