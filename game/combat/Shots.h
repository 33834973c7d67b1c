// Shots in flight: lasers and the target probes, short-lived projectiles that
// move in world coordinates and cast only against the objects that the
// spatial grid finds near their path; and the laser beams a frame draws,
// one record for each laser that ended.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"
#include "game/world/TwoPartScalar.h"

enum ShotKind : int32_t {
  kShotLaser = 1,
  kShotRayProbe = 2,     // the target probe's first stage
  kShotSphereProbe = 3,  // and its second
};

struct CombatState;

struct Shot {
  // A shot from a mount of entity owner.
  Shot(int32_t shotOwner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw, float roll,
       int32_t shotKind, float shotDamage, bool byPlayer);

  // One frame of the shot, one of combat's shots; true when it is finished
  // and to be removed. Its end adds its beam, sparks or next stage to combat.
  bool Update(CombatState& combat);
  // velocity from the speed along the shot's angles.
  void ComputeVelocity();
  // Casts from prevPos to pos at the objects that the grid finds near the
  // shot; false when the hit is to be ignored.
  bool Cast();
  // The end of a laser: its beam, its sound, and on a hit sparks and damage.
  void EndLaser(CombatState& combat);
  // The end of a probe stage: the target it found, or the next stage.
  void EndProbe(CombatState& combat);

  Vector3 pos;      // engine-space position now
  Vector3 angles;   // direction of flight
  float reach = 0;  // half-size of the grid query; equals speed
  Vector3 prevPos;  // engine-space position one step earlier
  BigPosition worldPos;
  Vector3 velocity;       // engine-space displacement per frame
  Vector3 mountAngles;    // the firing mount's pitch, yaw, roll
  int32_t age = 0;        // frames flown
  int32_t lifetime = 4;   // 50 for a sphere probe
  float speed = 200.0f;   // 20 for a sphere probe
  int32_t owner = 0;      // entity index of the shooter
  Vector3 offset;         // the firing mount's offset
  int32_t kind = 0;       // 1 laser, 2 target probe (ray), 3 target probe (sphere)
  int32_t hitIndex = -1;  // entity hit; -1 none
  Vector3 hitPoint;       // engine-space point of the hit, else the last position
  bool fromPlayer = false;
  float damage = 0;
};

struct BeamRecord {
  int32_t owner = 0;
  Vector3 offset;
  Vector3 hitPoint;
  Vector3 mountAngles;
  bool fromPlayer = false;
};

struct Beam {
  // Draws the beam plane stretched from the owner's mount to the hit point.
  static void Draw(const BeamRecord& record);
};
