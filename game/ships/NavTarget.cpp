// Navigation targets: setting, validating and steering toward them.
#include <algorithm>
#include <cstdlib>

#include "core/face/Sound.h"
#include "game/audio/Sound.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kBeepVolume = 80;
// Steer moves between these modes: pursuit breaks off into wandering when the ship gets too close
// and resumes when the timer runs out, while an approach becomes final within 100 of its aim
// point.
constexpr int32_t kModeWander = 0;
constexpr int32_t kModePursue = 1;
constexpr int32_t kModeEvade = 2;
constexpr int32_t kModeApproach = 3;
constexpr int32_t kModeFinalApproach = 4;
// The kind decides which list the index points into: the entities or the navigation points.
constexpr int32_t kKindEntity = 1;
constexpr int32_t kKindNavPoint = 2;
constexpr float kDockingSpeed = 0.25f;

std::vector<SpaceObject>& Objects() { return g_SpaceState.entities.objects; }

// Checks the range only; a dead record still passes, so callers that need a living object test
// alive as well.
bool IsEntity(int32_t index) { return index >= 0 && size_t(index) < Objects().size(); }

bool IsNavPoint(int32_t index) { return index >= 0 && size_t(index) < g_Universe.navPoints.size(); }

void Beep() { TYN::PlaySound(SoundId(kSoundBeep), kBeepVolume, 0); }

// The position's offset, on each axis, added to the waypoint.
void AddToWaypoint(NavTarget& target, const Vector3& offset)
{
  target.waypoint.x += offset.x;
  target.waypoint.y += offset.y;
  target.waypoint.z += offset.z;
}

// The scratch object at the origin with the angles.
uint32_t ScratchAtOrigin(const Vector3& angles)
{
  // There is one shared scratch object, so its angles and position must be read before the next
  // use resets them.
  const uint32_t scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectRotation(scratch, angles.x, angles.y, angles.z);
  return scratch;
}

// The waypoint at the station, and the scratch object at the origin turned as
// the station is, to be moved in the station's frame.
uint32_t FromStation(NavTarget& target, const SpaceObject& station)
{
  target.waypoint = station.position;
  return ScratchAtOrigin(ObjectAngles(station.objectId));
}

float DistanceToAim(const SpaceObject& object, const NavTarget& target)
{
  return ObjectDistanceToPoint(object.objectId, target.aimPoint.x, target.aimPoint.y, target.aimPoint.z);
}

}  // namespace

// Clears a target whose entity has died or whose navigation point is gone. A negative entity index
// means no target and counts as valid, which lets a ship fly to a bare waypoint.
bool NavTarget::Validate()
{
  if (kind == kKindNavPoint) {
    if (!IsNavPoint(index)) {
      Clear();
      return false;
    }
    RefreshPosition();
    aimPoint = waypoint.ToCameraRelative();
    return true;
  }
  if (index < 0 || (IsEntity(index) && Objects()[index].alive)) return true;
  Clear();
  return false;
}

void NavTarget::RefreshPosition()
{
  if (kind == kKindNavPoint) {
    if (IsNavPoint(index)) waypoint = g_Universe.navPoints[index].position;
    return;
  }
  if (!IsEntity(index)) return;
  const SpaceObject& object = Objects()[index];
  waypoint = object.position;
  desiredAngles = ObjectAngles(object.objectId);
  // Measured from the target to the aim point as it was last set; Steer later replaces it with the
  // ship's own distance.
  distance = ObjectDistanceToPoint(object.objectId, aimPoint.x, aimPoint.y, aimPoint.z);
}

// A dead or unknown entity leaves the present target untouched.
void NavTarget::SetObject(int32_t self, int32_t t, int32_t frames)
{
  if (!IsEntity(t) || !Objects()[t].alive) return;
  // Has to be tested before index and kind are overwritten, since it compares the new target with
  // the old one.
  if ((self == g_SpaceState.playerIndex && t != index) || kind == kKindNavPoint) Beep();
  index = t;
  mode = kModePursue;
  kind = kKindEntity;
  turnBias = g_InputLayer.turnBias;
  distance = 0;
  timer = frames;
  useOffset = false;
  offset = Vector3();
  const SpaceObject& object = Objects()[t];
  if (object.kind == kKindStation) {
    mode = kModeApproach;
    // The approach aims at a point one radius along the station's own z axis, not at its centre.
    offset.z = object.radius;
  }
  relation = RelationBetween(self, t);
}

void NavTarget::SetNavPoint(int32_t n)
{
  if (index != n || kind != kKindNavPoint) Beep();
  index = n;
  distance = 0;
  timer = 0;
  relation = 0;
  useOffset = false;
  offset = Vector3();
  kind = kKindNavPoint;
  mode = kModePursue;
}

// Leaves the index alone, so a ship that breaks off remembers its target and can take it up again
// when the timer runs out. A centre outside the entity list gives a waypoint around the default
// position.
void NavTarget::SetRandomWaypoint(int32_t centre, float range, int32_t frames, bool withOffset)
{
  const uint32_t scratch = ScratchAtOrigin(Vector3());
  TYN::RotateObjectLocalX(scratch, float(rand() % 361));
  TYN::RotateObjectLocalY(scratch, float(rand() % 361));
  TYN::MoveObjectLocalZ(scratch, range);
  waypoint = IsEntity(centre) ? Objects()[centre].position : BigPosition();
  AddToWaypoint(*this, ObjectPosition(scratch));
  desiredAngles.x = float(rand() % 361);
  desiredAngles.y = float(rand() % 361);
  desiredAngles.z = float(rand() % 361);
  // Passing 0 frames picks a random time of 60 to 300 frames.
  timer = frames != 0 ? frames : rand() % 241 + 60;
  mode = kModeWander;
  turnBias = g_InputLayer.turnBias;
  distance = 0;
  useOffset = withOffset;
  if (withOffset) {
    // Each axis gets -5 to 5 in steps of 0.5, which Steer adds to the waypoint every frame, so the
    // waypoint keeps drifting.
    offset.x = float(rand() % 21 - 10) * 0.5f;
    offset.y = float(rand() % 21 - 10) * 0.5f;
    offset.z = float(rand() % 21 - 10) * 0.5f;
  }
}

void NavTarget::SetFromObject(int32_t i)
{
  // Cleared before the check, so an invalid index leaves no target behind.
  Clear();
  if (!IsEntity(i)) return;
  const SpaceObject& object = Objects()[i];
  waypoint = object.position;
  const uint32_t scratch = ScratchAtOrigin(ObjectAngles(object.objectId));
  TYN::MoveObjectLocalZ(scratch, 100);
  // 10000000 world units ahead along the nose.
  const Vector3 ahead = ObjectPosition(scratch);
  AddToWaypoint(*this, Vector3(ahead.x * 1000 * 100, ahead.y * 1000 * 100, ahead.z * 1000 * 100));
}

// Updates the aim point for the current mode, then decides whether to break off or resume, and
// answers how much closer the ship came this frame. The caller must pass a valid self, as it is
// not checked.
float NavTarget::Steer(int32_t self)
{
  SpaceObject& ship = Objects()[self];
  // Saved first because RefreshPosition overwrites distance.
  const float previous = distance;
  const bool valid = Validate();
  int32_t t = index;
  // For a navigation point, t is the entity spawned there, or -1 if the point is out of range.
  if (kind == kKindNavPoint) t = IsNavPoint(index) ? g_Universe.navPoints[index].spawnedIndex : -1;
  if (valid) {
    switch (mode) {
      case kModePursue:
        RefreshPosition();
        aimPoint = waypoint.ToCameraRelative();
        break;
      case kModeApproach:
        if (IsEntity(t)) {
          const uint32_t scratch = FromStation(*this, Objects()[t]);
          TYN::MoveObjectLocalX(scratch, offset.x);
          TYN::MoveObjectLocalY(scratch, offset.y);
          TYN::MoveObjectLocalZ(scratch, offset.z);
          AddToWaypoint(*this, ObjectPosition(scratch));
          aimPoint = waypoint.ToCameraRelative();
          if (DistanceToAim(ship, *this) < 100) mode = kModeFinalApproach;
        }
        break;
      case kModeFinalApproach:
        if (IsEntity(t)) {
          const uint32_t scratch = FromStation(*this, Objects()[t]);
          // The point lies on the station's axis at 0.9 of the present distance, so 200 aims at
          // 180 and the ship is drawn in as it closes. The move comes before the rotations, which
          // would otherwise turn it off the axis.
          TYN::MoveObjectLocalZ(scratch, 0.9f * ObjectDistance(ship.objectId, Objects()[t].objectId));
          TYN::RotateObjectLocalZ(scratch, ship.turnDivisor * 0.05f);
          TYN::RotateObjectLocalX(scratch, 180);
          AddToWaypoint(*this, ObjectPosition(scratch));
          desiredAngles = ObjectAngles(scratch);
          aimPoint = waypoint.ToCameraRelative();
          // Gives the docking speed as a throttle percentage: 25 for the shuttle, 20 for the
          // fighter and 50 for the cruiser.
          ship.throttle = kDockingSpeed / ship.acceleration * 100;
        }
        break;
      case kModeWander:
        if (useOffset) AddToWaypoint(*this, offset);
        aimPoint = waypoint.ToCameraRelative();
        break;
      case kModeEvade:
        aimPoint = waypoint.ToCameraRelative();
        break;
    }
  }
  distance = DistanceToAim(ship, *this);
  // A previous distance of 0 means the target was just set, so there is nothing to compare with. A
  // gain above 10 in one frame is taken as no closing at all.
  float closing = previous > 0 ? previous - distance : 0;
  if (closing > 10) closing = 0;
  // The faster the approach, the earlier the check: closing by 2 a frame gives a limit of 80.
  if (mode == kModePursue && distance < closing * 10 + 60) {
    // In other words, it breaks off when closing at least as fast as its own speed, or when the
    // timer has run out while it is still closing.
    if (!(closing < ship.speed && (timer != 0 || closing <= 0))) {
      // Break off to a point 1000 to 2000 from the target; a target without
      // an entity (a navigation point with nothing spawned) leaves the ship
      // itself as the centre.
      const int32_t centre = t >= 0 ? t : self;
      SetRandomWaypoint(centre, float(rand() % 1001 + 1000), 0, true);
    }
  } else if ((mode == kModeWander || mode == kModeEvade) && timer == 0) {
    // A remembered target is pursued again for 60 to 300 frames. Without one, a ship other than
    // the player's wanders on around itself for 600 to 1200.
    if (index >= 0) SetObject(self, t, rand() % 241 + 60);
    else if (self != g_SpaceState.playerIndex) SetRandomWaypoint(self, 1000, rand() % 601 + 600, true);
  }
  if (timer > 0) --timer;
  // The bias wears off by 5 a frame, so one of 50 is gone after 10 frames.
  if (turnBias > 0) turnBias = std::max(turnBias - 5, 0.0f);
  return closing;
}
