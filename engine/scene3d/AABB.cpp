// The axis-aligned box and its plane and clip-volume tests.
#include "scene3d/AABB.h"

#include "core/base/MathTypes.h"

namespace {
const float kMargin = 1e-4f;
}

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
