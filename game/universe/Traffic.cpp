// The traffic around a navigation point.
#include <cstdlib>

#include "core/base/MathCommands.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "game/objects/Spawning.h"
#include "game/world/SolarSystem.h"
#include "game/world/TrafficSpawner.h"
#include "scene3d/face/Objects.h"

// Adds at most one ship per call, on a random direction and distance from position, until
// remaining runs out.
void TrafficSpawner::Update()
{
  if (!active) return;
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  // A spawner tied to a point stops once that point leaves state 3 or the list no longer reaches
  // it. A negative navIndex means no point, and skips the test.
  if (navIndex >= 0 && (size_t(navIndex) >= points.size() || points[size_t(navIndex)].state != 3)) {
    Reset();
    return;
  }
  const uint32_t scratch = g_ScratchObject.objectId;
  // The scratch object starts at the origin, so after the turn and the local move its coordinates
  // are the offset itself.
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectRotation(scratch, 0, 0, 0);
  const int first = std::rand() % 361;
  const int second = std::rand() % 361;
  TYN::SetObjectRotation(scratch, float(second), float(first), 0);
  const int lo = TYN::Ceil(minRadius);
  // An empty shell (outer below inner) starts every ship on the inner radius.
  const int span = TYN::Ceil(maxRadius) - lo + 1;
  // Both ends are included: radii 120.4 and 2620.4 round up to 121 and 2621, the span is 2501, and
  // d lies in 121 to 2621.
  const int d = (span > 0 ? std::rand() % span : 0) + lo;
  TYN::MoveObjectLocalZ(scratch, float(d));
  BigPosition q = position;
  q.x.Add(TYN::GetObjectX(scratch));
  q.y.Add(TYN::GetObjectY(scratch));
  q.z.Add(TYN::GetObjectZ(scratch));
  // An occupied kilometre cell takes nobody this frame.
  if (g_SpaceState.grid.FindCell(q.x.high, q.y.high, q.z.high) >= 0) return;
  SpaceObject proto;
  const int32_t kinds[3] = {kKindShuttle, kKindFighter, kKindCruiser};
  proto.kind = kinds[std::rand() % 3];
  proto.throttle = 100.0f;
  proto.position = q;
  proto.gravityWell = navIndex >= 0 ? navIndex : 0;
  proto.faction = std::rand() % 11 == 0 ? 1 : 2;
  SpawnSpaceObject(proto, 1.0f, 0, 0, 0);
  // Only a ship really spawned counts; a call that met an occupied cell returned earlier and
  // leaves the number for another try.
  if (--remaining <= 0) Reset();
}

void TrafficSpawner::Reset() { *this = TrafficSpawner(); }
