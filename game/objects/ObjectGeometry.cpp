// Where engine objects are and how they lie to each other: positions, angles,
// distances, the direction from one object to another in the first one's
// frame, and the relation of two entities by their factions.
#include <cmath>

#include "game/objects/Geometry.h"
#include "game/objects/SpaceState.h"
#include "scene3d/face/Objects.h"

namespace {

// The engine reports degrees, while std::sin and std::cos take radians.
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

}  // namespace

Vector3 ObjectPosition(uint32_t objectId)
{
  return Vector3(TYN::GetObjectX(objectId), TYN::GetObjectY(objectId), TYN::GetObjectZ(objectId));
}

Vector3 ObjectAngles(uint32_t objectId)
{
  return Vector3(TYN::GetObjectAngleX(objectId), TYN::GetObjectAngleY(objectId),
                 TYN::GetObjectAngleZ(objectId));
}

// Measured to the object's centre; its radius is not taken off. Offsets of 3, 4 and 0 give 5.
float ObjectDistanceToPoint(uint32_t objectId, float x, float y, float z)
{
  const Vector3 p = ObjectPosition(objectId);
  const float dx = p.x - x, dy = p.y - y, dz = p.z - z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float ObjectDistance(uint32_t a, uint32_t b)
{
  const Vector3 p = ObjectPosition(b);
  return ObjectDistanceToPoint(a, p.x, p.y, p.z);
}

// Each row of the result is the offset's share along one local axis of from, so the length is kept
// and only the frame changes. With from turned 90 degrees about Y and to 100 away on +X, dx is
// -100 and the result is 0, 0, -100: straight ahead, with the sign reversed.
Vector3 DirectionBetweenObjects(uint32_t from, uint32_t to)
{
  const Vector3 a = ObjectPosition(from);
  const Vector3 b = ObjectPosition(to);
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  const Vector3 angles = ObjectAngles(from);
  const float sX = std::sin(angles.x * kDegreesToRadians), cX = std::cos(angles.x * kDegreesToRadians);
  const float sY = std::sin(angles.y * kDegreesToRadians), cY = std::cos(angles.y * kDegreesToRadians);
  const float sZ = std::sin(angles.z * kDegreesToRadians), cZ = std::cos(angles.z * kDegreesToRadians);
  return Vector3((sX * sY * sZ + cZ * cY) * dx + sZ * cX * dy + (sX * cY * sZ - cZ * sY) * dz,
                 (sX * sY * cZ - sZ * cY) * dx + cZ * cX * dy + (sX * cY * cZ + sZ * sY) * dz,
                 cX * sY * dx - sX * dy + cX * cY * dz);
}

// Both indices are used directly and must name existing records; dead ones still answer by their
// faction.
int32_t RelationBetween(int32_t i, int32_t j)
{
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  const int32_t a = objects[i].faction, b = objects[j].faction;
  // Faction 0 is tested first, so two objects without a faction are neutral rather than friendly.
  if (a == 0 || b == 0) return 1;
  return a == b ? 2 : 3;
}
