// The AI's weapons and the mounts' cooldowns.
#include "game/combat/Weapons.h"

#include <cmath>
#include <cstdlib>

#include "game/combat/CombatState.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kRelationHostile = 3;
constexpr int32_t kTargetNavPoint = 2;
constexpr int32_t kModePursue = 1;
constexpr float kFiringRange = 1000.0f;

}  // namespace

// The pointer goes into the entity vector itself, so it must not be kept across anything that adds
// or removes entities.
SpaceObject* Weapons::Entity(int32_t index)
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  return index >= 0 && size_t(index) < objects.size() ? &objects[size_t(index)] : nullptr;
}

// A navigation point with nothing behind it gives -1, which Entity turns into null, so callers
// need only one test for a missing target.
int32_t Weapons::TargetEntity(const NavTarget& target)
{
  if (target.kind != kTargetNavPoint) return target.index;
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  if (target.index < 0 || size_t(target.index) >= points.size()) return -1;
  return points[size_t(target.index)].spawnedIndex;
}

// The index must name an existing entity, because the ship is dereferenced before any test.
void Weapons::FireAtTarget(int32_t index)
{
  const SpaceState& space = g_SpaceState;
  SpaceObject& ship = *Entity(index);
  const int32_t t = TargetEntity(ship.target);
  const SpaceObject* target = Entity(t);
  // Here all mounts cool together, while in a fight only the mount whose turn it is does. With
  // four mounts, a cooldown of 10 takes 10 calls here but 40 in a fight.
  if (ship.target.relation != kRelationHostile || !target || index == space.playerIndex) {
    ship.TickCooldowns();
    return;
  }
  if (ship.mounts.empty()) return;

  // The faster the target moves, the wider the shots spread.
  float v = target->speed;
  if (t == space.playerIndex) {
    const InputLayer& input = g_InputLayer;
    // The player's sideways, drift and vertical movement are not part of speed, so their
    // magnitudes are added to it.
    v = std::fabs(input.lateralThrust) + std::fabs(input.driftSpeed) + std::fabs(input.verticalThrust) +
        std::fabs(target->speed);
  }
  // Counted in hundredths of a degree: a speed of 2 gives 91, up to 0.91 degrees either way, and a
  // target at rest gives 1.
  const int32_t spread = int32_t(std::ceil(std::fabs(v) * 45 + 1));

  // The mounts take their turns, one a frame.
  WeaponMount& mount = ship.mounts[size_t(ship.nextMount)];
  if (++ship.nextMount >= int32_t(ship.mounts.size())) ship.nextMount = 0;
  if (mount.cooldown > 0) {
    --mount.cooldown;
    return;
  }

  const float distance = ship.target.mode == kModePursue ? ship.target.distance
                                                         : ObjectDistance(ship.objectId, target->objectId);
  const uint32_t scratch = g_ScratchObject.objectId;
  const Vector3 at = ObjectPosition(ship.objectId);
  const Vector3 angles = ObjectAngles(ship.objectId);
  TYN::SetObjectPosition(scratch, at.x, at.y, at.z);
  TYN::SetObjectRotation(scratch, angles.x, angles.y, angles.z);
  // The offset is in the ship's frame, so these moves come after the ship's rotation and before
  // the mount's own turn.
  TYN::MoveObjectLocalX(scratch, mount.offset.x);
  TYN::MoveObjectLocalY(scratch, mount.offset.y);
  TYN::MoveObjectLocalZ(scratch, mount.offset.z);
  if (mount.pitch != 0 || mount.yaw != 0) {
    TYN::RotateObjectLocalX(scratch, mount.pitch);
    TYN::RotateObjectLocalY(scratch, mount.yaw);
    TYN::RotateObjectLocalZ(scratch, mount.roll);
  }
  // Read before the look-at below overwrites the rotation.
  const Vector3 aim = ObjectAngles(scratch);
  const Vector3 to = ObjectPosition(target->objectId);
  TYN::SetObjectLookAt(scratch, to.x, to.y, to.z, 0);
  const Vector3 look = ObjectAngles(scratch);
  const float aX = AngleDifference(aim.x, look.x);
  const float aY = AngleDifference(aim.y, look.y);
  // Pitch and yaw are tested separately, so the cone is square: with an aimCone of 10, 9 off on
  // both axes still passes.
  if (std::fabs(aX) >= mount.aimCone || std::fabs(aY) >= mount.aimCone || distance >= kFiringRange) return;
  // About one ready turn in 51 fires; the others leave the cooldown at zero, so the mount may try
  // again on its next turn.
  if (std::rand() % 51 != 5) return;

  // The scratch object still faces the target, so the spread is applied around the exact line to
  // it and not around the mount's axis.
  TYN::RotateObjectLocalX(scratch, RandomIntInRange(-spread, spread) * 0.01f);
  TYN::RotateObjectLocalY(scratch, RandomIntInRange(-spread, spread) * 0.01f);
  // The shot's own placement moves the scratch object: its aim is read first.
  const Vector3 shotAngles = ObjectAngles(scratch);
  Shot laser(index, mount.offset.x, mount.offset.y, mount.offset.z, mount.pitch, mount.yaw, mount.roll,
             kShotLaser, mount.damage, false);
  laser.angles = shotAngles;
  // The velocity follows from the angles, so it is computed again once they are replaced.
  laser.ComputeVelocity();
  g_CombatState.shots.push_back(laser);
  mount.cooldown = mount.reload;
  ship.firing = true;
}

// The flag outlasts the last cooldown by one call: the call that brings it to zero still counts as
// cooling, and the next one clears firing.
void SpaceObject::TickCooldowns()
{
  if (!firing) return;
  bool cooling = false;
  for (WeaponMount& mount : mounts) {
    if (mount.cooldown <= 0) continue;
    --mount.cooldown;
    cooling = true;
  }
  firing = cooling;
}
