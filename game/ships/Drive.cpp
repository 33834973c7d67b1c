// The Orvane drive, the mass lock and the gravity wells.
#include "game/ships/Drive.h"

#include <cmath>

#include "game/hud/HudState.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"

namespace {

// The status messages of the drive.
constexpr int32_t kMessageThrottleLow = 1;  // "Increase throttle to 50% or above ..."
constexpr int32_t kMessageUnavailable = 2;  // "Orvane unavailable"
// With an empty list MassLockFactor answers 1000 * 100000, a multiplier of 100000000.
constexpr float kMassLockStart = 1000.0f;   // the margin with no navigation point at all

bool IsEntity(int32_t index) { return index >= 0 && size_t(index) < g_SpaceState.entities.objects.size(); }

}  // namespace

// Uses only the high parts, scaled down before the subtraction. One unit here equals 1000000 units
// of FineDistance, so small separations are lost.
float CoarseDistance(const BigPosition& a, const BigPosition& b)
{
  const float dx = float(a.x.high * 0.00001) - float(b.x.high * 0.00001);
  const float dy = float(a.y.high * 0.00001) - float(b.y.high * 0.00001);
  const float dz = float(a.z.high * 0.00001) - float(b.z.high * 0.00001);
  return std::sqrt(std::fabs(dx * dx + dy * dy + dz * dz));
}

// Subtracts in two parts before converting to float, which keeps small differences between large
// coordinates: 2 high and 500 low give 2500 * 0.01 = 25.
float FineDistance(const BigPosition& a, const BigPosition& b)
{
  const TwoPartScalar dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  const float x = float((dx.high * 1000.0 + dx.low) * 0.01);
  const float y = float((dy.high * 1000.0 + dy.low) * 0.01);
  const float z = float((dz.high * 1000.0 + dz.low) * 0.01);
  return std::sqrt(std::fabs(x * x + y * y + z * z));
}

// Works as a toggle: on a running drive it only switches off, whatever the throttle or the mass
// lock. Callers that want to stop a drive must therefore check that driveState is 1 first.
void JumpDrive::Engage(int32_t index)
{
  if (!IsEntity(index)) return;
  SpaceObject& object = g_SpaceState.entities.objects[index];
  const bool isPlayer = index == g_SpaceState.playerIndex;
  if (object.driveState != 0) {
    object.driveState = 0;
    // ApplyDisplacement multiplies by this at all times, so it has to return to 1 for normal
    // flight.
    object.driveMultiplier = 1.0f;
    return;
  }
  if (object.throttle < 50) {
    if (isPlayer) g_HudState.messages.Post(kMessageThrottleLow);
    return;
  }
  if (isPlayer && g_SpaceState.radar.driveStatus < 2) {
    g_HudState.messages.Post(kMessageUnavailable);
    return;
  }
  const float factor = MassLockFactor(index);
  if (factor > 1) {
    object.driveState = 1;
    // SpaceObject::Update scales the multiplier by speed over acceleration, so a low speed makes
    // it build up: at speed 0.1, acceleration 1 and factor 1000 it is 100.
    if (factor > 10) object.speed = 0.1f;
    object.driveMultiplier = factor;
  } else if (isPlayer) {
    g_HudState.messages.Post(kMessageUnavailable);
  }
}

// Finds the point with the smallest margin, which is the distance less the mass lock radius, and
// turns that margin into the multiplier. The gravity well is updated even when the answer is 0.
float MassLockFactor(int32_t index)
{
  if (!IsEntity(index)) return 0;
  SpaceObject& object = g_SpaceState.entities.objects[index];
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  float best = 0;
  int32_t nearest = -1;
  int32_t well = 0;
  float margin = kMassLockStart;
  for (size_t i = 0; i < points.size(); ++i) {
    const NavPoint& point = points[i];
    const float d = CoarseDistance(point.position, object.position);
    const float e = d - point.massLockRadius;
    // A best of 0 stands for no point chosen yet, so the first point is taken whatever its margin.
    if (e < best || best == 0) {
      best = e;
      nearest = int32_t(i);
      if (point.kind == 1 && d <= point.wellRadius) well = int32_t(i);
    }
    margin = std::fmin(margin, e);
  }
  if (well != object.gravityWell) {
    object.gravityWell = well;
    if (index == g_SpaceState.playerIndex) g_CameraState.focusGravityWell = well;
  }
  if (margin <= 0) return 0;
  // Both formulas share one scale, as a coarse unit is 1000000 fine ones and the fine margin is
  // multiplied by 0.1. The fine one takes over close in, where the coarse distance is too rough.
  if (margin >= 10) return margin * 100000.0f;
  // A margin below 10 can only come from a point in the loop, so nearest is a valid index here.
  const NavPoint& point = points[nearest];
  return (FineDistance(object.position, point.position) - point.massLockRadius * 1000000.0f) * 0.1f;
}

bool SolarSystem::PlayerInWell(int32_t i)
{
  if (i < 0 || size_t(i) >= navPoints.size()) return false;
  const NavPoint& point = navPoints[i];
  // A point without a well radius counts as a well that reaches everywhere, even when there is no
  // player.
  if (point.wellRadius == 0) return true;
  const int32_t player = g_SpaceState.playerIndex;
  if (!IsEntity(player)) return false;
  return CoarseDistance(g_SpaceState.entities.objects[player].position, point.position) <= point.wellRadius;
}

void SolarSystem::AddChildNavPoints(int32_t i)
{
  if (i < 0 || size_t(i) >= navPoints.size()) return;
  // Copied out because the push_back below can move the list; for the same reason the point is
  // reached by index throughout.
  const int32_t parentBody = navPoints[i].bodyIndex;
  if (parentBody <= 0) return;
  bool added = false;
  for (size_t b = 0; b < bodies.size(); ++b) {
    const SolarBody& body = bodies[b];
    if (body.parent != parentBody) continue;
    NavPoint child(body.kind == 5 ? 2 : 1, int32_t(b));
    child.name = body.name;
    // The child belongs to point i: it is placed around it, unloaded with it
    // and faces it.
    child.parentNav = i;
    navPoints.push_back(child);
    // Comes after the push_back, as the body is given the index of a point already in the list.
    bodies[b].PlaceNavPoint(int32_t(navPoints.size()) - 1);
    added = true;
  }
  navPoints[i].childrenLoaded = added;
}
