// Collisions: the grid's pairs swept, each mover pushed back to where it
// slid against its obstacle, damaged by how far, and sparked.
#include "game/combat/Collisions.h"

#include <cmath>
#include <cstdlib>

#include "game/audio/Sound.h"
#include "game/combat/CombatState.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kSparkFrames = 50;
constexpr float kSparkSize = 80.0f;
constexpr int32_t kCollisionShake = 5;

}  // namespace

// The path runs from the mover's stored enginePos to where its engine object stands now, so
// enginePos must still hold the earlier position when this is called. A slide that touches the
// obstacle is only queued in slideHits; Resolve acts on it later.
void Collisions::SweepTest(int32_t mover, int32_t obstacle, float gap, bool slide)
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  const SpaceObject& m = objects[size_t(mover)];
  const uint32_t wall = objects[size_t(obstacle)].objectId;
  // Collision is switched on for this one obstacle and off again at the end, so that it does not
  // stay open to other casts.
  TYN::SetObjectCollisionMode(wall, 1);
  const float radius = m.collisionFactor * m.radius;
  const Vector3& from = m.enginePos;
  const Vector3 to = ObjectPosition(m.objectId);
  if (!slide) {
    TYN::ObjectSphereCast(wall, from.x, from.y, from.z, to.x, to.y, to.z, radius);
  } else if (TYN::ObjectSphereSlide(wall, from.x, from.y, from.z, to.x, to.y, to.z, radius) != 0) {
    SlideHit hit;
    hit.index = mover;
    hit.point = Vector3(TYN::GetObjectRayCastSlideX(0), TYN::GetObjectRayCastSlideY(0),
                        TYN::GetObjectRayCastSlideZ(0));
    g_SpaceState.grid.slideHits.push_back(hit);
  }
  TYN::SetObjectCollisionMode(wall, 0);
}

// Works in two passes: every pair is swept first, and only then are the hits applied. Damage and
// removal therefore cannot disturb sweeps that are still to come.
void Collisions::Resolve()
{
  SpatialGrid& grid = g_SpaceState.grid;
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  for (const GridPair& pair : grid.pairs) {
    const float ra = objects[size_t(pair.a)].radius;
    const float rb = objects[size_t(pair.b)].radius;
    // The smaller of the two gives way: radii of 10 for a and 4 for b make b the mover. With equal
    // radii a moves.
    const bool bMoves = rb < ra;
    const int32_t mover = bMoves ? pair.b : pair.a;
    if (!objects[size_t(mover)].alive) continue;
    SweepTest(mover, bMoves ? pair.a : pair.b, std::fabs(ra - rb), true);
  }

  const uint32_t scratch = g_ScratchObject.objectId;
  for (const SlideHit& hit : grid.slideHits) {
    SpaceObject& object = objects[size_t(hit.index)];
    // A mover destroyed by its first collision of the frame has left.
    if (!object.alive) continue;
    const Vector3& p = hit.point;
    const Vector3 at = ObjectPosition(object.objectId);
    TYN::SetObjectPosition(scratch, p.x, p.y, p.z);
    // The scratch object stands at the slide point and looks at the place the mover had reached;
    // two random turns then scatter the spark around that direction.
    TYN::SetObjectLookAt(scratch, at.x, at.y, at.z, 0);
    TYN::RotateObjectLocalX(scratch, SparkTurn());
    TYN::RotateObjectLocalY(scratch, SparkTurn());
    // The depth of the push serves as the raw damage: a mover set back by 3 units takes 3, before
    // armour. It is measured before TakeDamage, which can remove the object.
    const float pushed = ObjectDistanceToPoint(object.objectId, p.x, p.y, p.z);
    const Vector3 a = ObjectAngles(scratch);
    // The added 0.25 keeps a spark moving even when the object's speed is 0: it then flies at
    // 0.025 a frame, and at 0.225 for a speed of 2.
    g_CombatState.flashes.Spawn(p.x, p.y, p.z, a.x, a.y, a.z, (object.speed + 0.25f) * 0.1f, kSparkFrames,
                                kSparkSize);
    // Both p and at are engine-space points, while position is the world position. Only their
    // difference may be added, since it is the same in both frames.
    object.position.x.Add(p.x - at.x);
    object.position.y.Add(p.y - at.y);
    object.position.z.Add(p.z - at.z);
    object.TakeDamage(hit.index, pushed, kCollisionShake);
    PlaySoundAt(SoundId(kSoundImpact), p.x, p.y, p.z, 1.0f, 0.9f + float(std::rand() % 6) * 0.01f);
  }
  // Both lists hold indices valid for this frame's sweep; left in place, they would be worked
  // through again at the next call.
  grid.pairs.clear();
  grid.slideHits.clear();
}
