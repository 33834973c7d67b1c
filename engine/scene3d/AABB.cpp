// The axis-aligned box and its plane and clip-volume tests.
#include "scene3d/AABB.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/MathTypes.h"

namespace {

const float kMargin = 1e-4f;

// The parameters where the segment enters and leaves one slab lo..hi. A
// segment that does not move along the axis (infinite inverse) is inside
// the slab for every parameter or for none: false when it lies outside.
// Multiplying the infinite inverse would give 0 x infinity, a NaN, for a
// start on a slab plane.
bool Slab(float lo, float hi, float start, float inverse, float& enter, float& leave)
{
  if (std::isinf(inverse)) {
    if (start < lo || start > hi) return false;
    enter = -std::numeric_limits<float>::infinity();
    leave = std::numeric_limits<float>::infinity();
    return true;
  }
  const float a = (lo - start) * inverse, b = (hi - start) * inverse;
  enter = inverse >= 0 ? a : b;
  leave = inverse >= 0 ? b : a;
  return true;
}

int SlabTest(const float lo[3], const float hi[3], const Vector3& start, const Vector3& inverse, float& t)
{
  float enter, leave, enterY, leaveY, enterZ, leaveZ;
  if (!Slab(lo[0], hi[0], start.x, inverse.x, enter, leave)) return 0;
  if (!Slab(lo[1], hi[1], start.y, inverse.y, enterY, leaveY)) return 0;
  if (enter > leaveY || enterY > leave) return 0;
  enter = std::max(enter, enterY);
  leave = std::min(leave, leaveY);
  if (!Slab(lo[2], hi[2], start.z, inverse.z, enterZ, leaveZ)) return 0;
  if (enter > leaveZ || enterZ > leave) return 0;
  enter = std::max(enter, enterZ);
  leave = std::min(leave, leaveZ);
  if (leave < 0 || enter > 1) return 0;
  t = enter;
  return 1;
}

}  // namespace

void AABB::Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
  SetExact(minX - kMargin, minY - kMargin, minZ - kMargin, maxX + kMargin, maxY + kMargin, maxZ + kMargin);
}

void AABB::SetExact(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
  minx = minX;
  miny = minY;
  minz = minZ;
  maxx = maxX;
  maxy = maxY;
  maxz = maxZ;
}

void AABB::AddMargin() { Set(minx, miny, minz, maxx, maxy, maxz); }

void AABB::SetEmpty() { SetExact(1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f); }

int AABB::InPlane(const Vector3& n, float d) const
{
  const Vector3 corner(n.x >= 0 ? maxx : minx, n.y >= 0 ? maxy : miny, n.z >= 0 ? maxz : minz);
  return n.Dot(corner) + d > 0 ? 1 : 0;
}

int AABB::InClipVolume(const Matrix4& m) const
{
  int outside[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    Vector4 corner((i & 1) ? maxx : minx, (i & 2) ? maxy : miny, (i & 4) ? maxz : minz, 1);
    corner.Transform(m);
    const float c[3] = {corner.x / corner.w, corner.y / corner.w, corner.z / corner.w};
    for (int axis = 0; axis < 3; ++axis) {
      if (c[axis] > 1) ++outside[axis];
      else if (c[axis] < -1) --outside[axis];
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (outside[axis] > 7 || outside[axis] < -7) return 0;
  }
  return 1;
}

int AABB::RayIntersect(const Vector3& start, const Vector3& inverse, float& t) const
{
  const float lo[3] = {minx, miny, minz}, hi[3] = {maxx, maxy, maxz};
  return SlabTest(lo, hi, start, inverse, t);
}

int AABB::SphereIntersect(const Vector3& start, const Vector3& inverse, float radius, const Vector3* scale,
                          float& t) const
{
  float lo[3] = {minx, miny, minz}, hi[3] = {maxx, maxy, maxz};
  for (int axis = 0; axis < 3; ++axis) {
    if (scale) {
      const float k = axis == 0 ? scale->x : axis == 1 ? scale->y : scale->z;
      // A mirrored axis swaps the sides.
      const float a = lo[axis] * k, b = hi[axis] * k;
      lo[axis] = std::min(a, b);
      hi[axis] = std::max(a, b);
    }
    lo[axis] -= radius;
    hi[axis] += radius;
  }
  return SlabTest(lo, hi, start, inverse, t);
}
