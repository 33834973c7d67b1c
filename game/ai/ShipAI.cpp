/*
 * Flies the ships: each call of Think steers one ship toward its target, runs one step of its
 * front order and turns it part of the way to its aim. Orders spread their searches over many
 * calls by looking at one candidate per step, and they act by changing the throttle or the target.
 * When something is near, PlanAvoidance may supply another aim point, or TryEvade may replace the
 * target with a waypoint to flee to. Directions are worked out by moving the shared scratch
 * object, and at times the ship itself, so poses have to be put back in order.
 */
#include "game/ai/ShipAI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/base/MathCommands.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kModeEvade = 2;
constexpr int32_t kModeApproach = 3;
constexpr int32_t kModeFinalApproach = 4;
constexpr int32_t kTargetNavPoint = 2;
// The "Next Target" and "Previous Target" orders only stop at entities
// closer than this.
constexpr float kTargetStepRange = 1100;

// Returns the live vector, so a reference to an element is good only until entities are added or
// removed.
std::vector<SpaceObject>& Objects() { return g_SpaceState.entities.objects; }

int32_t EntityCount() { return int32_t(Objects().size()); }

int32_t NavPointCount() { return int32_t(g_Universe.navPoints.size()); }

bool IsEntity(int32_t index) { return index >= 0 && index < EntityCount(); }

bool IsNavPoint(int32_t index) { return index >= 0 && index < NavPointCount(); }

// The coarse distance from the player's ship to navigation point i; the
// navigation point orders weigh the points as the player sees them.
float PlayerDistanceTo(int32_t i)
{
  // The caller must pass a valid i, as it is not checked here. Without a valid player index the
  // distance is taken from a default BigPosition.
  const int32_t player = g_SpaceState.playerIndex;
  const BigPosition origin = IsEntity(player) ? Objects()[size_t(player)].position : BigPosition();
  return CoarseDistance(origin, g_Universe.navPoints[size_t(i)].position);
}

// The entity that a target stands for: the entity itself, or the object
// spawned at a navigation point.
int32_t TargetEntity(const NavTarget& target)
{
  if (target.kind != kTargetNavPoint) return target.index;
  // The -1 cannot equal the obstacle that PlanAvoidance compares it with, since that index has
  // already passed IsEntity.
  return IsNavPoint(target.index) ? g_Universe.navPoints[size_t(target.index)].spawnedIndex : -1;
}

void PlaceAt(uint32_t objectId, const Vector3& at) { TYN::SetObjectPosition(objectId, at.x, at.y, at.z); }

void TurnTo(uint32_t objectId, const Vector3& angles)
{
  TYN::SetObjectRotation(objectId, angles.x, angles.y, angles.z);
}

// A random order in place of one of no known type: the throttle up or down
// by 25, a wander, or a scan for the nearest hostile.
void MakeRandomOrder(const SpaceObject& ship, ShipOrder& order)
{
  // Of the six equal draws, two raise the throttle, two lower it, one wanders and one scans. The
  // limits are 100 and 50: raising 90 gives 100, and lowering 60 gives 50 rather than 35.
  switch (std::rand() % 6) {
    case 0:
    case 1:
      order.type = kOrderThrottle;
      order.param = std::min(ship.throttle + 25, 100.0f);
      break;
    case 2:
    case 3:
      order.type = kOrderThrottle;
      order.param = std::max(ship.throttle - 25, 50.0f);
      break;
    case 4:
      order.type = kOrderWander;
      break;
    default:
      order.type = kOrderScanHostile;
      order.counter = EntityCount() - 1;
      break;
  }
}

// One candidate of a scan for the nearest entity of a relation.
void ScanEntities(int32_t index, ShipOrder& order)
{
  SpaceObject& ship = Objects()[size_t(index)];
  const int32_t j = order.counter;
  if (IsEntity(j) && j != index && Objects()[size_t(j)].alive) {
    // The offset of the order type from kOrderScanAll is compared with the relation directly, so
    // the order types must keep the same sequence as the relation values.
    const bool fits = order.type == kOrderScanAll || RelationBetween(index, j) == order.type - kOrderScanAll;
    if (fits) {
      const float d = ObjectDistance(ship.objectId, Objects()[size_t(j)].objectId);
      // A param of 0 means that no distance has been kept yet, so the first fitting candidate is
      // taken whatever its distance.
      if (d < order.param || order.param == 0) {
        order.param = d;
        order.result = j;
      }
    }
  }
  // Stands outside the candidate test so that the last step sets the target even when entity 0
  // itself does not fit. If nothing was found, the old target stays.
  if (j == 0 && order.result >= 0) ship.target.SetObject(index, order.result, 0);
}

// One candidate of a scan for the nearest navigation point in scan range.
void ScanNavPoints(int32_t index, ShipOrder& order)
{
  const int32_t j = order.counter;
  if (IsNavPoint(j) && g_Universe.navPoints[size_t(j)].kind != 0) {
    const float range = g_Universe.navPoints[size_t(j)].scanRange;
    const float d = PlayerDistanceTo(j);
    // A scan range of 0 means no limit. With a range of 500, a point 600 away is passed over even
    // if it is the nearest.
    if ((d < order.param || order.param == 0) && (range == 0 || d <= range)) {
      order.param = d;
      order.result = j;
    }
  }
  if (j == 0 && order.result >= 0) Objects()[size_t(index)].target.SetNavPoint(order.result);
}

// One step of "Next Target" or "Previous Target": the neighbour of the
// last one looked at, wrapped by the size that the list has now, since
// entities and navigation points come and go while the order runs.
void StepTarget(int32_t index, ShipOrder& order)
{
  const int32_t count = order.navPoints ? NavPointCount() : EntityCount();
  if (count == 0) return;
  // The last result may lie outside the present list, so both ends are checked after the step:
  // with 5 entries, 4 steps on to 0, and 0 steps back to 4.
  int32_t i = order.type == kOrderNextTarget ? order.result + 1 : order.result - 1;
  if (i >= count) i = 0;
  if (i < 0) i = count - 1;
  SpaceObject& ship = Objects()[size_t(index)];
  if (!order.navPoints) {
    order.result = i;
    const SpaceObject& candidate = Objects()[size_t(i)];
    if (candidate.alive && i != index &&
        ObjectDistance(ship.objectId, candidate.objectId) < kTargetStepRange) {
      // Ends the search: ExecuteOrder lowers the counter to -1 right after this and removes the
      // order.
      order.counter = 0;
      ship.target.SetObject(index, i, 0);
    }
    return;
  }
  const float range = g_Universe.navPoints[size_t(i)].scanRange;
  if (range != 0 && PlayerDistanceTo(i) > range) return;
  order.result = i;
  order.counter = 0;
  ship.target.SetNavPoint(i);
}

}  // namespace

void SpaceObject::PushOrder(int32_t orderType)
{
  ShipOrder order;
  order.type = orderType;
  switch (orderType) {
    case kOrderScanAll:
    case kOrderScanNeutral:
    case kOrderScanFriendly:
    case kOrderScanHostile:
      // The scan runs from the last index down to 0, one per step, so 5 entities take five steps.
      order.counter = EntityCount() - 1;
      break;
    case kOrderScanNavPoints:
      order.counter = NavPointCount() - 1;
      break;
    case kOrderNextTarget:
    case kOrderPreviousTarget:
      if (g_InputLayer.scanFilter == kScanLongRange) {
        order.counter = NavPointCount();
        order.navPoints = 1;
      } else {
        // Here the counter only limits the search and is not an index. With 5 entities the order
        // is dropped after six steps if none of them was accepted.
        order.counter = EntityCount();
      }
      // Stepping starts from the present target, so repeated orders walk through the list.
      order.result = target.index;
      break;
    default:
      // Throttle and wander orders have no case above, so within this method they come only from
      // this draw.
      MakeRandomOrder(*this, order);
      break;
  }
  orders.push_back(order);
}

void ShipAI::Think(int32_t index)
{
  if (!IsEntity(index)) return;
  SpaceObject& ship = Objects()[size_t(index)];
  const float closing = ship.target.Steer(index);
  if (ship.orders.empty()) {
    // An idle ship other than the player's has a 1 in 201 chance per call of getting an order,
    // which first runs on a later call.
    if (std::rand() % 201 == 25 && index != g_SpaceState.playerIndex) ship.PushOrder(0);
  } else {
    ExecuteOrder(index);
  }

  Vector3 aim = ship.target.aimPoint;
  // The test order matters: PlanAvoidance may change the ship's target, so it must not run on the
  // final approach or with nothing near. If it returns false, the aim copied above still holds for
  // this call.
  if (!ship.nearby.empty() && ship.target.mode != kModeFinalApproach && PlanAvoidance(index, closing))
    aim = g_SpaceState.entities.avoidancePoint;

  const uint32_t scratch = g_ScratchObject.objectId;
  // The scratch object takes on the ship's pose and looks at the aim in its place, so the wanted
  // angles can be read while the ship keeps its own.
  PlaceAt(scratch, ObjectPosition(ship.objectId));
  TurnTo(scratch, ObjectAngles(ship.objectId));
  TYN::SetObjectLookAt(scratch, aim.x, aim.y, aim.z, 90);

  const float divisor = ship.target.turnBias + ship.turnDivisor;
  const Vector3 now = ObjectAngles(ship.objectId);
  const Vector3 wanted = ObjectAngles(scratch);
  // Only x and y come from the look-at; the roll heads for the target's desired angle.
  TYN::SetObjectRotation(ship.objectId, ApproachAngle(now.x, wanted.x, divisor),
                         ApproachAngle(now.y, wanted.y, divisor),
                         ApproachAngle(now.z, ship.target.desiredAngles.z, divisor));
}

void ShipAI::ExecuteOrder(int32_t index)
{
  if (!IsEntity(index)) return;
  SpaceObject& ship = Objects()[size_t(index)];
  if (ship.orders.empty()) return;
  // This refers into the ship's queue, so the handlers below must not add or remove orders while
  // they run.
  ShipOrder& order = ship.orders.front();
  switch (order.type) {
    case kOrderThrottle:
      ship.throttle = order.param;
      break;
    case kOrderWander:
      // The distance passed is a whole number from 1000 to 2000.
      ship.target.SetRandomWaypoint(index, float(std::rand() % 1001 + 1000), 0, true);
      break;
    case kOrderScanAll:
    case kOrderScanNeutral:
    case kOrderScanFriendly:
    case kOrderScanHostile:
      ScanEntities(index, order);
      break;
    case kOrderScanNavPoints:
      ScanNavPoints(index, order);
      break;
    case kOrderNextTarget:
    case kOrderPreviousTarget:
      StepTarget(index, order);
      break;
    default:
      break;
  }
  // Each run uses up one count. An order whose counter is 0 goes after a single run, while a scan
  // that started at 4 goes after its fifth.
  if (--order.counter < 0) ship.orders.erase(ship.orders.begin());
}

// Returns true when Think should steer for avoidancePoint instead of the target. False also covers
// a started evasion, where TryEvade has already replaced the target.
bool ShipAI::PlanAvoidance(int32_t index, float closing)
{
  if (!IsEntity(index)) return false;
  SpaceObject& ship = Objects()[size_t(index)];
  if (ship.nearby.empty() || !IsEntity(ship.nearby.front())) return false;
  const int32_t nearest = ship.nearby.front();
  const SpaceObject& other = Objects()[size_t(nearest)];
  const float d = ObjectDistance(ship.objectId, other.objectId);
  const float clearance = other.clearance;
  // Half of the larger radius is taken off: radii of 20 and 100 at a distance of 300 leave a gap
  // of 250.
  const float gap = d - std::max(ship.radius, other.radius) * 0.5f;
  NavTarget& target = ship.target;
  // Nothing to avoid in the target itself while it is still far off, unless
  // the ship approaches the station it targets.
  if (nearest == TargetEntity(target) && target.mode != kModeApproach && gap > closing * 10 + 100)
    return false;

  const uint32_t self = ship.objectId;
  const Vector3 angles = ObjectAngles(self);
  // The ship itself is turned to face its aim, so that the measurements below are relative to that
  // course. Every way out must give it back the angles saved above, as Think turns it from its
  // present ones.
  TYN::SetObjectLookAt(self, target.aimPoint.x, target.aimPoint.y, target.aimPoint.z, 0);
  const Vector3 v = DirectionBetweenObjects(self, other.objectId);
  if (v.z >= -50 && clearance < 50) {
    TurnTo(self, angles);
    return false;
  }
  // A lone obstacle lets the ship come closer before it evades: a clearance of 100 gives 20, or 50
  // when more than one entity is near.
  const float threshold = ship.nearby.size() == 1 ? clearance * 0.2f : clearance * 0.5f;
  if (gap < threshold && TryEvade(index, angles, gap)) return false;

  // A side step: past the obstacle by its clearance, rolled toward the side
  // on which it lies less.
  const float factor = clearance >= 200 ? 0.3f : clearance * 0.002f;
  // Used below as a length along the local z axis. A clearance of 100 at a distance of 300 gives
  // 0.2 * 300 = 60.
  const float lateral = factor * d;
  const float cx = std::min(std::max(v.x, -clearance), clearance);
  const float cy = std::min(std::max(v.y, -clearance), clearance);
  const float ax = std::fabs(cx), ay = std::fabs(cy);
  float roll = 0;
  // Approximates the angle without trigonometry: 30 across and 10 up give 15 degrees, 10 across
  // and 30 up give 75. The test for 0 avoids dividing 0 by 0, and opposite signs make the roll
  // negative.
  if (ay != 0) roll = ay < ax ? ay / ax * 45 : 90 - ax / ay * 45;
  if (cx < 0) roll = -roll;
  if (cy < 0) roll = -roll;

  const Vector3 at = ObjectPosition(self);
  TYN::RotateObjectLocalZ(self, roll);
  // Moves the ship along its course until it is level with the obstacle, so that e is the distance
  // at which it would pass. The position is put back once the margin is known.
  TYN::MoveObjectLocalZ(self, -v.z);
  const float e = ObjectDistance(self, other.objectId);
  // The margin is what the pass lacks in clearance: 100 wanted and 60 measured give 40. With 0 the
  // avoidance point lies straight ahead.
  float margin = clearance <= e ? 0 : clearance - e;
  if (v.x < 0) margin = -margin;
  PlaceAt(self, at);

  const uint32_t scratch = g_ScratchObject.objectId;
  PlaceAt(scratch, at);
  // Must come before the ship's angles are restored, because the scratch object needs the rolled
  // course for its sideways move.
  TurnTo(scratch, ObjectAngles(self));
  TYN::MoveObjectLocalX(scratch, TYN::Sin(20) * margin);
  TYN::MoveObjectLocalZ(scratch, lateral * (1 + TYN::Cos(20)));
  g_SpaceState.entities.avoidancePoint = ObjectPosition(scratch);
  g_SpaceState.entities.avoidanceAngles = ObjectAngles(scratch);
  TurnTo(self, angles);
  // The point is refused when the margin less the obstacle's radius exceeds the distance: 200 - 40
  // is more than 150, so Think keeps its aim.
  return !(margin - other.radius > d);
}

// Called while the ship is turned to its aim; aimAngles is the heading it had before that. On
// false the ship stays turned, as PlanAvoidance goes on measuring from there.
bool ShipAI::TryEvade(int32_t index, Vector3 aimAngles, float gap)
{
  if (!IsEntity(index)) return false;
  SpaceObject& ship = Objects()[size_t(index)];
  if (ship.nearby.empty() || !IsEntity(ship.nearby.front())) return false;
  const SpaceObject& other = Objects()[size_t(ship.nearby.front())];

  const uint32_t scratch = g_ScratchObject.objectId;
  const Vector3 at = ObjectPosition(ship.objectId);
  PlaceAt(scratch, at);
  TurnTo(scratch, aimAngles);
  TYN::MoveObjectLocalZ(scratch, 1.0f);
  const Vector3 probe = ObjectPosition(scratch);
  const float r = std::max(other.radius, g_ScratchObject.size);
  // The gap as it would be one unit further along the heading. With the obstacle's radius of 100
  // the largest and a distance of 60, flying straight at it lowers the gap from 10 to 9.
  const float q = ObjectDistanceToPoint(other.objectId, probe.x, probe.y, probe.z) - r * 0.5f;
  // The aim does not close in on the obstacle.
  if (q >= gap - 0.1f) return false;

  // Eight directions round the aim, 45 degrees apart from a random start:
  // the last of the clearest wins, or the middle of a run of them.
  const float base = float(std::rand() % 451) * 0.1f;
  // The clearance at the probe is the mark to reach, so if all eight directions are worse, no
  // evasion starts.
  float best = NearbyClearance(ship, probe.x, probe.y, probe.z);
  // Tipped by 90 degrees, the local y axis lies along the heading, so the turns about it sweep z
  // through directions at right angles to the heading.
  TYN::RotateObjectLocalX(scratch, 90);
  TYN::RotateObjectLocalY(scratch, base);
  int32_t bestIndex = -1, runStart = -1;
  for (int32_t k = 0; k < 8; ++k) {
    // Each sample starts again from the probe, otherwise the moves of 50 would add up.
    PlaceAt(scratch, probe);
    TYN::MoveObjectLocalZ(scratch, 50);
    const Vector3 p = ObjectPosition(scratch);
    const float v = NearbyClearance(ship, p.x, p.y, p.z);
    if (v >= best) {
      best = v;
      // A direction joins the run if it directly follows the last accepted one. Accepting 2, 3 and
      // 4 gives (2 + 4) / 2 = 3, while 2 and then 5 gives 5.
      if (bestIndex < 0 || k != bestIndex + 1) runStart = k;
      bestIndex = k;
    }
    TYN::RotateObjectLocalY(scratch, 45);
  }
  if (bestIndex < 0) return false;
  const int32_t chosen = runStart < bestIndex ? (runStart + bestIndex) / 2 : bestIndex;

  PlaceAt(scratch, probe);
  TurnTo(scratch, aimAngles);
  TYN::RotateObjectLocalX(scratch, 90);
  // Rebuilds the chosen direction from the start: choice 3 with a base of 10 is 145 degrees.
  TYN::RotateObjectLocalY(scratch, float(chosen) * 45 + base);
  TYN::MoveObjectLocalZ(scratch, 1000);
  const Vector3 away = ObjectPosition(scratch);

  NavTarget& target = ship.target;
  // The scratch object works in scene coordinates while the ship's position is a BigPosition, so
  // only the offset between two scene points is added.
  target.waypoint = ship.position;
  target.waypoint.x += away.x - at.x;
  target.waypoint.y += away.y - at.y;
  target.waypoint.z += away.z - at.z;
  target.mode = kModeEvade;
  // A random value from 60 to 120.
  target.timer = std::rand() % 61 + 60;
  target.turnBias = g_InputLayer.turnBias;
  target.distance = 0;
  target.offset = Vector3();
  target.useOffset = false;
  // Undoes the turn that PlanAvoidance made, since it returns at once after a success.
  TurnTo(ship.objectId, aimAngles);
  return true;
}
