// The axis-aligned box of the 3D scene: mesh bounds, bone boxes and the
// nodes of the collision tree, with its plane and clip-volume tests.
#pragma once

class Matrix4;
class Vector3;

class AABB {
 public:
  float maxx, maxy, maxz;
  float minx, miny, minz;

  // The empty box: min 1e9 and max -1e9 on every axis.
  AABB() { SetEmpty(); }

  // The corners widened by 1e-4 on every side.
  void Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
  // The corners as passed.
  void SetExact(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
  // Widens the box by 1e-4 on every side.
  void AddMargin();
  void SetEmpty();
  void Copy(const AABB& other) { *this = other; }

  // 1 unless the box lies wholly on the negative side of the plane n . x + d:
  // the corner farthest along n must give strictly more than 0, so a box
  // that touches the plane from behind with one corner answers 0.
  int InPlane(const Vector3& n, float d) const;
  // 0 when all eight corners, transformed by m and divided by w, lie beyond
  // the same side of the clip cube -1..1; else 1.
  int InClipVolume(const Matrix4& m) const;

  // The slab test of the segment start + t V, 0 <= t <= 1, given the inverse
  // segment vector (1 / V.x, 1 / V.y, 1 / V.z). An infinite component (no
  // motion along that axis) is a slab the segment lies in or misses whole.
  // On a hit, t is the parameter where the segment enters the box: negative
  // when the start lies inside.
  int RayIntersect(const Vector3& start, const Vector3& inverse, float& t) const;
  // The same against the box scaled per component by `scale` (when given)
  // and then widened by the radius on every side.
  int SphereIntersect(const Vector3& start, const Vector3& inverse, float radius, const Vector3* scale,
                      float& t) const;
};
