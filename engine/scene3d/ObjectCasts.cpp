// The object ray and sphere queries, and the cast commands.
#include "scene3d/ObjectCasts.h"

#include <cmath>

#include "scene3d/Collision.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Object3D.h"

namespace {

using TYN::cObject3D;

CollisionResults& Results() { return TYN::g_CollisionResults; }

// An instance is queried through its source's tree.
TYN::CollisionTree* TreeOf(const cObject3D& object)
{
  const cObject3D* source = object.GetInstanceSource();
  return source ? source->GetCollisionTree() : object.GetCollisionTree();
}

// Whether the segment from s (relative to the object's position) along V,
// unit direction D, comes within the radius of the object's position.
bool Reaches(const Vector3& s, const Vector3& segment, const Vector3& dir, float radius)
{
  const float f = -s.Dot(dir);
  Vector3 nearest = s;
  if (f > 0) nearest = f * f >= segment.SqrLength() ? s + segment : s + dir * f;
  return radius * radius >= nearest.SqrLength();
}

bool IsScaled(const Vector3& k)
{
  return std::fabs(k.x - 1) > 1e-4f || std::fabs(k.y - 1) > 1e-4f || std::fabs(k.z - 1) > 1e-4f;
}

Vector3 InverseOf(const Vector3& v) { return Vector3(1 / v.x, 1 / v.y, 1 / v.z); }

// Queries one object or, for ID 0, every object; whether any was hit.
template <class Query>
int QueryObjects(unsigned int objectID, Query query)
{
  if (objectID != 0) {
    cObject3D* object = TYN::g_Objects3D.GetItem(objectID);
    return object ? query(*object) : 0;
  }
  int hit = 0;
  for (cObject3D* object = TYN::g_Objects3D.GetFirst(); object; object = TYN::g_Objects3D.GetNext()) {
    hit |= query(*object);
  }
  return hit;
}

unsigned int Answer(unsigned int objectID) { return objectID != 0 ? 1 : Results().GetSlot(0).objectID; }

}  // namespace

namespace TYN {

namespace {

// A query carried into an object's frame: the start relative to the
// object's position, the segment and the direction, all rotated back.
struct LocalQuery {
  CollisionTree* tree;
  Vector3 position, scale;
  Quaternion rotation;
  Vector3 start, segment, dir;
};

// False when the object cannot be hit: collision off, no tree, or the
// segment passing outside its bounding sphere grown by `margin`.
bool EnterFrame(cObject3D& object, const Vector3& start, const Vector3& segment, const Vector3& dir,
                float margin, LocalQuery& q)
{
  if (!(object.GetFlags() & cObject3D::kCollision)) return false;
  q.tree = TreeOf(object);
  if (!q.tree) return false;
  q.position = object.GetWorldPosition();
  q.rotation = object.GetWorldRotation();
  q.scale = object.GetWorldScale();
  q.start = start - q.position;
  if (!Reaches(q.start, segment, dir, q.tree->GetRadius() * object.GetMaxWorldScale() + margin)) return false;
  const Quaternion back = q.rotation.Conjugate();
  q.segment = segment;
  q.dir = dir;
  q.start.RotateByQuaternion(back);
  q.segment.RotateByQuaternion(back);
  q.dir.RotateByQuaternion(back);
  return true;
}

}  // namespace

int cObject3D::RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                       CollisionResults& results)
{
  LocalQuery q;
  if (!EnterFrame(*this, start, segment, dir, 0, q)) return 0;
  if (IsScaled(q.scale)) {
    // Queried in the unscaled mesh frame, hits compared at their real
    // distance.
    q.start = q.start / q.scale;
    q.segment = q.segment / q.scale;
    results.SetScale(q.scale, q.start);
    q.dir = UnitVector(q.segment);
  } else {
    results.ClearScale();
  }
  results.ClearRecorded();
  const int hit = q.tree->RayCast(q.start, q.segment, q.dir, InverseOf(q.segment), results);
  results.ToWorld(q.rotation, GetID(), q.position);
  return hit;
}

int cObject3D::SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, float radius,
                          CollisionResults& results)
{
  LocalQuery q;
  if (!EnterFrame(*this, start, segment, dir, radius, q)) return 0;
  // A sphere keeps its shape: the faces are scaled instead.
  results.ClearRecorded();
  results.ClearScale();
  const int hit = q.tree->SphereCast(q.start, q.segment, q.dir, InverseOf(q.segment), radius,
                                     IsScaled(q.scale) ? &q.scale : nullptr, results);
  results.ToWorld(q.rotation, GetID(), q.position);
  return hit;
}

int SphereCastObjects(unsigned int objectID, const Vector3& start, const Vector3& segment, float radius)
{
  const Vector3 dir = UnitVector(segment);
  return QueryObjects(
      objectID, [&](cObject3D& object) { return object.SphereCast(start, segment, dir, radius, Results()); });
}

unsigned int ObjectRayCast(unsigned int objectID, float oldX, float oldY, float oldZ, float newX, float newY,
                           float newZ)
{
  Results().Reset(1e9f);
  const Vector3 start(oldX, oldY, oldZ), end(newX, newY, newZ);
  const Vector3 segment = end - start, dir = UnitVector(segment);
  if (!QueryObjects(objectID,
                    [&](cObject3D& object) { return object.RayCast(start, segment, dir, Results()); })) {
    return 0;
  }
  Results().Finish(end, true);
  return Answer(objectID);
}

unsigned int ObjectSphereCast(unsigned int objectID, float oldX, float oldY, float oldZ, float newX,
                              float newY, float newZ, float radius)
{
  Results().Reset(1e9f);
  const Vector3 start(oldX, oldY, oldZ), end(newX, newY, newZ);
  if (!SphereCastObjects(objectID, start, end - start, radius)) return 0;
  Results().Finish(end, true);
  return Answer(objectID);
}

unsigned int ObjectSphereSlide(unsigned int objectID, float oldX, float oldY, float oldZ, float newX,
                               float newY, float newZ, float radius)
{
  CollisionResults& results = Results();
  const Vector3 start(oldX, oldY, oldZ), end(newX, newY, newZ);
  results.Reset(1e9f);
  if (!SphereCastObjects(objectID, start, end - start, radius)) return 0;
  const unsigned int answer = Answer(objectID);

  // Each hit is finished against the command's end point: the next motion
  // runs from the hit to where that end point rests on the hit's plane.
  Vector3 points[4], normals[4], slides[4];
  auto finish = [&](int k) {
    results.Finish(end, true);
    results.GetFirst(points[k], normals[k], slides[k]);
    results.CopyHit(0, k);
    return slides[k] - points[k];
  };
  auto castFrom = [&](const Vector3& from, const Vector3& motion) {
    results.Reset(1e9f);
    return SphereCastObjects(objectID, from, motion, radius);
  };
  // Moves each coordinate of p off the surface of normal n by a part of its
  // size.
  auto nudge = [](Vector3& p, const Vector3& n) {
    p.x += std::fabs(p.x) * 1e-5f * n.x;
    p.y += std::fabs(p.y) * 1e-5f * n.y;
    p.z += std::fabs(p.z) * 1e-5f * n.z;
  };

  int last = 1;
  Vector3 motion = finish(1);
  if (!castFrom(points[1], motion)) {
    results.SetSlide(1, points[1] + motion);
  } else {
    last = 2;
    motion = finish(2);
    Vector3 from = points[2];
    if (motion.Dot(normals[1]) < 1e-5f) {
      // The new slide leads into the first surface: along their crease.
      motion.ProjectOntoNormal(normals[1], normals[2]);
      nudge(from, normals[1]);
    }
    if (!castFrom(from, motion)) {
      results.SetSlide(2, from + motion);
    } else {
      last = 3;
      motion = finish(3);
      const float along = motion.Dot(normals[2]);
      bool stopped = false;
      if (motion.Dot(normals[1]) < 1e-5f) {
        if (along < 1e-5f) {
          motion = Vector3();
          stopped = true;
        } else {
          motion.ProjectOntoNormal(normals[1], normals[3]);
          if (motion.Dot(normals[2]) < 1e-5f) motion = Vector3();
        }
      }
      if (along < 1e-5f && !stopped) {
        motion.ProjectOntoNormal(normals[2], normals[3]);
        if (motion.Dot(normals[1]) < 1e-5f) motion = Vector3();
      }
      // There is no fourth cast: the third surface stops the motion here.
      results.SetSlide(3, points[3] + motion);
    }
  }
  results.CopyHit(last, 0);
  results.SetHitCount(last);
  return answer;
}

float GetObjectRayCastX(int slot) { return g_CollisionResults.GetSlot(slot).point.x; }
float GetObjectRayCastY(int slot) { return g_CollisionResults.GetSlot(slot).point.y; }
float GetObjectRayCastZ(int slot) { return g_CollisionResults.GetSlot(slot).point.z; }
float GetObjectRayCastSlideX(int slot) { return g_CollisionResults.GetSlot(slot).slide.x; }
float GetObjectRayCastSlideY(int slot) { return g_CollisionResults.GetSlot(slot).slide.y; }
float GetObjectRayCastSlideZ(int slot) { return g_CollisionResults.GetSlot(slot).slide.z; }

}  // namespace TYN
