// Shots: lasers and target probes in flight, the beams of the lasers that
// ended, and the walk over the shots of a frame.
#include "game/combat/Shots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/audio/Sound.h"
#include "game/combat/CombatState.h"
#include "game/combat/Weapons.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene3d/face/Objects.h"

namespace {

// Life times speed gives the range: a laser goes 4 * 200 = 800 units, a sphere probe 50 * 20 =
// 1000.
constexpr int32_t kLaserFrames = 4;
constexpr float kLaserSpeed = 200.0f;
constexpr int32_t kSphereProbeFrames = 50;
constexpr float kSphereProbeSpeed = 20.0f;
// A hit on a friendly or neutral ship counts only this close to the
// shooter's target.
constexpr float kCollateralRange = 100.0f;
constexpr int32_t kSparks = 20;
constexpr int32_t kLaserHitShake = 3;
constexpr int32_t kProbeIdle = 0;
constexpr int32_t kProbeSphereInFlight = 2;

// The entities near the shot being cast, reused from shot to shot.
std::vector<int32_t> g_Candidates;

void Place(uint32_t objectId, const Vector3& at, const Vector3& angles)
{
  TYN::SetObjectPosition(objectId, at.x, at.y, at.z);
  TYN::SetObjectRotation(objectId, angles.x, angles.y, angles.z);
}

// The shooter when its record is there and alive, else null.
const SpaceObject* LiveShooter(int32_t owner)
{
  const SpaceObject* shooter = Weapons::Entity(owner);
  return shooter && shooter->alive ? shooter : nullptr;
}

// Whether entity t, the shooter's target, lies more than the collateral
// range from the point; a missing target lies farther.
bool FarFromTarget(int32_t t, const Vector3& point)
{
  const SpaceObject* target = Weapons::Entity(t);
  if (!target) return true;
  // Half the target's radius is taken off the distance: with a radius of 40, a point 110 away
  // counts as 90 and is not far.
  return ObjectDistanceToPoint(target->objectId, point.x, point.y, point.z) - target->radius * 0.5f >
         kCollateralRange;
}

}  // namespace

// Finds the muzzle by moving the shared scratch object along the shooter's own axes, then derives
// the fixed velocity from it. The owner must be a valid index, as it is used here without a check.
Shot::Shot(int32_t shotOwner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw, float roll,
           int32_t shotKind, float shotDamage, bool byPlayer)
    : mountAngles(pitch, yaw, roll),
      owner(shotOwner),
      offset(offsetX, offsetY, offsetZ),
      kind(shotKind),
      fromPlayer(byPlayer),
      damage(shotDamage)
{
  // Any kind but the sphere probe, so also the ray probe, gets the laser's life and speed.
  lifetime = kind == kShotSphereProbe ? kSphereProbeFrames : kLaserFrames;
  speed = kind == kShotSphereProbe ? kSphereProbeSpeed : kLaserSpeed;
  const SpaceObject& shooter = g_SpaceState.entities.objects[size_t(owner)];
  worldPos = shooter.position;
  angles = ObjectAngles(shooter.objectId);
  pos = shooter.position.ToCameraRelative();
  // Until the mount offset is applied, prevPos holds the shooter's centre; the differences further
  // down rely on it to carry the offset over to the world position.
  prevPos = pos;

  // The mount's place and turn on the shooter's hull.
  const uint32_t scratch = g_ScratchObject.objectId;
  Place(scratch, pos, angles);
  TYN::MoveObjectLocalX(scratch, offsetX);
  TYN::MoveObjectLocalY(scratch, offsetY);
  TYN::MoveObjectLocalZ(scratch, offsetZ);
  pos = ObjectPosition(scratch);
  // A roll alone is left out: turning about the local Z axis does not change the direction of
  // flight, which is that axis.
  if (pitch != 0 || yaw != 0) {
    TYN::RotateObjectLocalX(scratch, pitch);
    TYN::RotateObjectLocalY(scratch, yaw);
    TYN::RotateObjectLocalZ(scratch, roll);
    angles = ObjectAngles(scratch);
  }
  reach = speed;
  worldPos.x.Add(pos.x - prevPos.x);
  worldPos.y.Add(pos.y - prevPos.y);
  worldPos.z.Add(pos.z - prevPos.z);
  // Must come last, because it reads the final pos, angles and speed.
  ComputeVelocity();
}

// Lets the engine turn the angles into a direction: the scratch object moves one frame's distance
// ahead, and the difference is the velocity. Nothing here recomputes it during flight, so a shot
// flies straight.
void Shot::ComputeVelocity()
{
  const uint32_t scratch = g_ScratchObject.objectId;
  Place(scratch, pos, angles);
  TYN::MoveObjectLocalZ(scratch, speed);
  velocity = ObjectPosition(scratch) - pos;
}

// Gathers the living objects in the grid cells around the shot, opens only those to collision and
// casts along this frame's path. A hit sets hitPoint and hitIndex. False means that the hit was on
// a ship to be spared; a miss gives true.
bool Shot::Cast()
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  const SpatialGrid& grid = g_SpaceState.grid;
  std::vector<int32_t>& candidates = g_Candidates;
  candidates.clear();
  // The cells are keyed by the high part of a position. The reach equals one frame's flight, so
  // the box around the new position also takes in the path from the previous one.
  const PositionKey lo = {(worldPos.x - reach).high, (worldPos.y - reach).high, (worldPos.z - reach).high};
  const PositionKey hi = {(worldPos.x + reach).high, (worldPos.y + reach).high, (worldPos.z + reach).high};
  for (double z = lo.z; z <= hi.z; z += 1) {
    for (double y = lo.y; y <= hi.y; y += 1) {
      for (double x = lo.x; x <= hi.x; x += 1) {
        const int32_t cell = grid.FindCell(x, y, z);
        if (cell < 0) continue;
        for (const int32_t j : grid.cells[size_t(cell)].indices) {
          // The shooter is left out so that a shot starting inside its hull does not strike it.
          // The bounds check comes before the access, since the grid may hold indices that the
          // list no longer has.
          if (j == owner || j < 0 || size_t(j) >= objects.size() || !objects[size_t(j)].alive) continue;
          // Without this check an object found in more than one cell would be listed twice.
          if (std::find(candidates.begin(), candidates.end(), j) != candidates.end()) continue;
          candidates.push_back(j);
          TYN::SetObjectCollisionMode(objects[size_t(j)].objectId, 1);
        }
      }
    }
  }
  if (candidates.empty()) return true;

  // The sphere probe sweeps a ball as wide in radius as its speed, 20 units, and so catches
  // objects that a ray would miss.
  const uint32_t hit =
      kind == kShotSphereProbe
          ? TYN::ObjectSphereCast(0, prevPos.x, prevPos.y, prevPos.z, pos.x, pos.y, pos.z, speed)
          : TYN::ObjectRayCast(0, prevPos.x, prevPos.y, prevPos.z, pos.x, pos.y, pos.z);
  if (hit != 0) {
    hitPoint = Vector3(TYN::GetObjectRayCastX(0), TYN::GetObjectRayCastY(0), TYN::GetObjectRayCastZ(0));
    // The engine reports an object ID; this finds the entity index that belongs to it.
    for (const int32_t j : candidates) {
      if (objects[size_t(j)].objectId == hit) hitIndex = j;
    }
  }
  bool counts = true;
  if (hitIndex >= 0 && kind == kShotLaser && !fromPlayer) {
    // An AI's laser spares friendly and neutral ships away from its target.
    // A shooter that is gone has neither a faction nor a target.
    const SpaceObject& struck = objects[size_t(hitIndex)];
    const SpaceObject* shooter = Weapons::Entity(owner);
    const int32_t t = shooter ? Weapons::TargetEntity(shooter->target) : -1;
    const int32_t faction = shooter ? shooter->faction : 0;
    // For example, a laser of faction 2 that strikes another faction 2 ship 150 units clear of its
    // target does not count, while the same hit on a ship of faction 3 does. Faction 0 on either
    // side counts as neutral, and the target itself is never spared.
    if (struck.isShip && hitIndex != t &&
        (faction == 0 || struck.faction == 0 || struck.faction == faction) && FarFromTarget(t, hitPoint))
      counts = false;
  }
  // Closes exactly the objects opened above. Any new return between the two loops would have to do
  // this as well.
  for (const int32_t j : candidates) TYN::SetObjectCollisionMode(objects[size_t(j)].objectId, 0);
  return counts;
}

// Moves the shot by one frame and tells the caller whether it is finished. A spared hit ends it at
// once, without beam, sparks or damage; otherwise it ends on a hit or at the end of its life.
bool Shot::Update(CombatState& combat)
{
  prevPos = pos;
  worldPos.x.Add(velocity.x);
  worldPos.y.Add(velocity.y);
  worldPos.z.Add(velocity.z);
  ++age;
  pos = worldPos.ToCameraRelative();
  // The end of this frame's flight stands in as the hit point, so that the beam of a miss has
  // somewhere to end; Cast overwrites it on a hit.
  hitPoint = pos;
  if (!Cast()) return true;
  if (age < lifetime && hitIndex < 0) return false;
  if (kind == kShotLaser) EndLaser(combat);
  else EndProbe(combat);
  return true;
}

// The beam is recorded for hits and misses alike, and drawn later from the record; sparks and
// damage follow only when something was struck.
void Shot::EndLaser(CombatState& combat)
{
  // A shooter that died meanwhile leaves no beam and makes no sound.
  if (const SpaceObject* shooter = LiveShooter(owner)) {
    BeamRecord beam;
    beam.owner = owner;
    beam.offset = offset;
    beam.hitPoint = hitPoint;
    beam.mountAngles = mountAngles;
    beam.fromPlayer = fromPlayer;
    // The cockpit camera sits ahead of the mounts: the beam starts behind.
    if (fromPlayer && g_CameraState.viewMode == 1 && offset.z > 0) beam.offset.z = -offset.z;
    combat.beams.push_back(beam);
    if (!fromPlayer) {
      const Vector3 at = ObjectPosition(shooter->objectId);
      PlaySoundAt(SoundId(kSoundLaser), at.x, at.y, at.z, 0.25f, 1.0f + float(std::rand() % 6) * 0.025f);
    }
  }
  if (hitIndex < 0) return;

  const uint32_t scratch = g_ScratchObject.objectId;
  FlashList& flashes = combat.flashes;
  float life = 25;
  for (int32_t i = 0; i < kSparks; ++i) {
    TYN::SetObjectPosition(scratch, pos.x, pos.y, pos.z);
    // Looking back at the previous position sends the sparks towards where the shot came from,
    // before the random turns spread them.
    TYN::SetObjectLookAt(scratch, prevPos.x, prevPos.y, prevPos.z, 0);
    TYN::RotateObjectLocalX(scratch, SparkTurn());
    TYN::RotateObjectLocalY(scratch, SparkTurn());
    life += 0.5f;
    const Vector3 a = ObjectAngles(scratch);
    // The life has grown by 0.5 before each spawn, so the 20 sparks last from 26 to 35 frames and
    // do not all fade together.
    flashes.Spawn(hitPoint.x, hitPoint.y, hitPoint.z, a.x, a.y, a.z, 0.1f, int32_t(std::ceil(life)), 80.0f);
  }
  // Damage falls with the laser's age.
  const float amount = float(lifetime - age + 1) * 0.2f * 4 * damage;
  g_SpaceState.entities.objects[size_t(hitIndex)].TakeDamage(hitIndex, amount, kLaserHitShake);
  if (hitIndex == g_SpaceState.playerIndex)
    PlaySoundAt(SoundId(kSoundLaser), hitPoint.x, hitPoint.y, hitPoint.z, 2.0f,
                0.75f + float(std::rand() % 6) * 0.01f);
}

// Runs the two-stage search for a target: a hit by either stage becomes the shooter's target, a
// ray that misses launches the sphere, and a sphere that misses clears the target.
void Shot::EndProbe(CombatState& combat)
{
  InputLayer& input = g_InputLayer;
  SpaceObject* shooter = Weapons::Entity(owner);
  if (hitIndex >= 0) {
    if (shooter) shooter->target.SetObject(owner, hitIndex, 0);
    input.probeState = kProbeIdle;
  } else if (kind == kShotRayProbe) {
    // The second stage joins the list being walked; this shot is not
    // touched after it.
    const int32_t from = owner;
    // Set before the append, because growing the vector may move its storage and leave this shot's
    // own address invalid.
    input.probeState = kProbeSphereInFlight;
    combat.AddShot(from, 0, 0, 0, 0, 0, 0, kShotSphereProbe, 0, true);
  } else {
    if (shooter) shooter->target.Clear();
    input.probeState = kProbeIdle;
  }
}

void CombatState::AddShot(int32_t owner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw,
                          float roll, int32_t kind, float damage, bool fromPlayer)
{
  shots.emplace_back(owner, offsetX, offsetY, offsetZ, pitch, yaw, roll, kind, damage, fromPlayer);
}

void CombatState::UpdateShots()
{
  // Going backwards, an erase shifts only shots already visited or just added. With three shots, a
  // probe at index 1 adds its second stage at 3; after the erase that one lies at 2, and the walk
  // goes on to 0.
  for (size_t i = shots.size(); i-- > 0;) {
    if (shots[i].Update(*this)) shots.erase(shots.begin() + std::ptrdiff_t(i));
  }
}

void Beam::Draw(const BeamRecord& record)
{
  const SpaceObject* shooter = Weapons::Entity(record.owner);
  if (!shooter) return;
  const uint32_t beam = g_CombatState.beamObject;
  // The beam starts from the shooter's present place and turn, not those at firing, so it stays
  // attached to the mount.
  Place(beam, ObjectPosition(shooter->objectId), ObjectAngles(shooter->objectId));
  TYN::MoveObjectLocalX(beam, record.offset.x);
  TYN::MoveObjectLocalY(beam, record.offset.y);
  TYN::MoveObjectLocalZ(beam, record.offset.z);
  TYN::RotateObjectLocalX(beam, record.mountAngles.x);
  TYN::RotateObjectLocalY(beam, record.mountAngles.y);
  TYN::RotateObjectLocalZ(beam, record.mountAngles.z);
  const Vector3& to = record.hitPoint;
  // Beams of other shooters are aimed straight at the hit point, replacing the mount's turn; the
  // player's keep the mount angles.
  if (!record.fromPlayer) TYN::SetObjectLookAt(beam, to.x, to.y, to.z, 0);
  // A random roll about the beam's own axis changes its look with each drawing but not its
  // direction.
  TYN::RotateObjectLocalZ(beam, float(std::rand() % 361));
  // The length is measured from the mount, so this has to follow the local moves above.
  TYN::SetObjectScale(beam, 1, 1, ObjectDistanceToPoint(beam, to.x, to.y, to.z));
  // One plane serves all beams: it is shown just for this draw call and hidden again, ready to be
  // placed for the next record.
  TYN::SetObjectVisible(beam, 1);
  TYN::DrawObject(beam);
  TYN::SetObjectVisible(beam, 0);
}
