/*
 * Turns engine object IDs into positions, distances and directions by asking the engine on each
 * call, so a result holds only until something moves. ObjectPosition feeds ObjectDistanceToPoint,
 * on which ObjectDistance, ObjectGap and NearbyClearance rest. The angle helpers work on plain
 * numbers in degrees. RelationBetween and the nearby list use indices into g_SpaceState.entities,
 * which must not be mixed up with engine IDs. RotateObjectLocal alone writes back to the engine.
 */
#include "game/objects/Geometry.h"

#include <cmath>
#include <cstdlib>

#include "game/objects/SpaceState.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRadians = float(kPi / 180);

float Length(float x, float y, float z) { return std::sqrt(std::fabs(x * x + y * y + z * z)); }

}  // namespace

float WrapAngle(float angle)
{
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  return angle;
}

// The shorter way may cross 0: from 350 to 10 the raw delta of -340 becomes 20, and divisor 4
// gives 355. From 10 to 350 it becomes -20 and gives 5. The divisor must not be 0.
float ApproachAngle(float current, float target, float divisor)
{
  current = WrapAngle(current);
  target = WrapAngle(target);
  float delta = target - current;
  if (delta < -180) delta = target + 360 - current;
  if (delta > 180) delta = target - (current + 360);
  return WrapAngle(current + delta / divisor);
}

float AngleDifference(float a, float b)
{
  // Folds 0..360 into -180..180: 350 becomes -10. The difference can leave that range again, so it
  // is folded once more below: 170 against 190 (now -170) gives 340, then -20.
  if (a > 180) a = (180 - (a - 180)) * -1;
  if (b > 180) b = (180 - (b - 180)) * -1;
  float x = a - b;
  if (x > 180) x = (180 - (x - 180)) * -1;
  if (x < -180) x = (-180 - (x + 180)) * -1;
  return x;
}

void RotateObjectLocal(uint32_t objectId, float angle, float axisX, float axisY, float axisZ)
{
  // A quaternion holds half the turn: for 90 degrees, k and s are both about 0.707. The axis must
  // have length 1, or the step would also scale the rotation.
  const double h = double(angle) / 2 * (kPi / 180);
  const double k = std::cos(h);
  const double s = std::sin(h);
  const double sx = axisX * s, sy = axisY * s, sz = axisZ * s;
  const double w = TYN::GetObjectQuatW(objectId);
  const double x = TYN::GetObjectQuatX(objectId);
  const double y = TYN::GetObjectQuatY(objectId);
  const double z = TYN::GetObjectQuatZ(objectId);
  // The step stands on the right of the current rotation in the product, which makes the axis the
  // object's own; on the left it would be an engine axis.
  TYN::SetObjectRotationQuat(objectId, float(k * w - sx * x - sy * y - sz * z),
                             float(k * x + sx * w + sz * y - sy * z), float(k * y + sy * w + sx * z - sz * x),
                             float(k * z + sz * w + sy * x - sx * y));
}

Vector3 ObjectPosition(uint32_t objectId)
{
  return Vector3(TYN::GetObjectX(objectId), TYN::GetObjectY(objectId), TYN::GetObjectZ(objectId));
}

Vector3 ObjectAngles(uint32_t objectId)
{
  return Vector3(TYN::GetObjectAngleX(objectId), TYN::GetObjectAngleY(objectId),
                 TYN::GetObjectAngleZ(objectId));
}

float ObjectDistanceToPoint(uint32_t objectId, float x, float y, float z)
{
  const Vector3 p = ObjectPosition(objectId);
  return Length(p.x - x, p.y - y, p.z - z);
}

float ObjectDistance(uint32_t a, uint32_t b)
{
  const Vector3 p = ObjectPosition(b);
  return ObjectDistanceToPoint(a, p.x, p.y, p.z);
}

float ObjectGap(uint32_t a, float radiusA, uint32_t b, float radiusB)
{
  // Distance 100 with radii 40 and 60 gives 70. The result is negative once the centres are closer
  // than half the larger radius.
  return ObjectDistance(a, b) - (radiusA > radiusB ? radiusA : radiusB) * 0.5f;
}

float NearbyClearance(const SpaceObject& object, float x, float y, float z)
{
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  float clearance = 999999.0f;
  for (int32_t j : object.nearby) {
    // An index past the end of the entity list is passed over; when no entry is left, the starting
    // 999999 comes back.
    if (j < 0 || size_t(j) >= objects.size()) continue;
    const SpaceObject& other = objects[size_t(j)];
    const float gap = ObjectDistanceToPoint(other.objectId, x, y, z) - other.radius * 0.5f;
    if (gap < clearance) clearance = gap;
  }
  return clearance;
}

Vector3 DirectionBetweenObjects(uint32_t from, uint32_t to)
{
  // The offset is from minus to, so its signs are reversed: with all angles 0, an object 100 ahead
  // on Z gives z = -100. The radar's drawing counts on this.
  const Vector3 d = ObjectPosition(from) - ObjectPosition(to);
  const Vector3 a = ObjectAngles(from) * kRadians;
  const float sX = std::sin(a.x), cX = std::cos(a.x);
  const float sY = std::sin(a.y), cY = std::cos(a.y);
  const float sZ = std::sin(a.z), cZ = std::cos(a.z);
  return Vector3((sX * sY * sZ + cZ * cY) * d.x + sZ * cX * d.y + (sX * cY * sZ - cZ * sY) * d.z,
                 (sX * sY * cZ - sZ * cY) * d.x + cZ * cX * d.y + (sX * cY * cZ + sZ * sY) * d.z,
                 cX * sY * d.x - sX * d.y + cX * cY * d.z);
}

int32_t RelationBetween(int32_t i, int32_t j)
{
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  // An index outside the list, such as -1 for no entity, counts as neutral.
  if (i < 0 || j < 0 || size_t(i) >= objects.size() || size_t(j) >= objects.size()) return 1;
  const int32_t a = objects[size_t(i)].faction, b = objects[size_t(j)].faction;
  if (a == 0 || b == 0) return 1;
  return a == b ? 2 : 3;
}

// For 3 and 5 the remainder is 0 to 2, and the result 3 to 5. b must not be below a.
float RandomIntInRange(int32_t a, int32_t b) { return float(std::rand() % (b - a + 1) + a); }
