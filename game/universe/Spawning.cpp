// Spawning into the entity list, and the objects of the spawn-group
// navigation points.
#include "game/objects/Spawning.h"

#include <cstdlib>

#include "game/hud/HudState.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"

namespace {

// The smallest free slot other than the player's and the focus object's,
// taken off the free slots; -1 when there is none.
int32_t TakeFreeSlot()
{
  std::vector<int32_t>& slots = g_SpaceState.freeSlots;
  int32_t best = -1;
  size_t bestAt = 0;
  for (size_t i = slots.size(); i-- > 0;) {
    const int32_t s = slots[i];
    if (s == g_SpaceState.playerIndex || s == g_CameraState.focusIndex) continue;
    if (best < 0 || s < best) {
      best = s;
      bestAt = i;
    }
  }
  if (best < 0) return -1;
  EraseIndexAt(slots, int32_t(bestAt));
  g_SpaceState.reclaimCounter = 0;
  g_SpaceState.reclaimCursor = 0;
  return best;
}

}  // namespace

int32_t SpawnSpaceObject(SpaceObject proto, float angleX, float angleY, float angleZ, float modelScale)
{
  const int32_t slot = TakeFreeSlot();
  proto.BuildModel(modelScale);
  if (proto.objectId != 0) {
    TYN::SetObjectRotation(proto.objectId, angleX, angleY, angleZ);
    if (proto.faction == 1) {
      TYN::SetObjectColor(proto.objectId, 0, 0, 128, 0);
    } else if (proto.faction == 2) {
      const int red = std::rand() % 129;
      const int green = std::rand() % 129;
      const int blue = std::rand() % 129;
      TYN::SetObjectColor(proto.objectId, red, green, blue, 0);
    }
  }
  if (proto.name.empty()) proto.name = SpaceObjectKindName(proto.kind);

  EntityList& entities = g_SpaceState.entities;
  if (slot < 0) {
    entities.objects.push_back(std::move(proto));
    return int32_t(entities.objects.size()) - 1;
  }
  // The reclaim step may not have reached the dead record yet: its hidden
  // object goes now, or nothing would delete it.
  if (size_t(slot) < entities.objects.size()) ReleaseObjectId(entities.objects[size_t(slot)].objectId);
  entities.Erase(slot);
  const size_t at = size_t(slot) < entities.objects.size() ? size_t(slot) : entities.objects.size();
  entities.objects.insert(entities.objects.begin() + std::ptrdiff_t(at), std::move(proto));
  return slot;
}

void SolarSystem::SpawnNavPointObject(int32_t n)
{
  if (n < 0 || size_t(n) >= navPoints.size()) return;
  const int32_t bodyIndex = navPoints[size_t(n)].bodyIndex;
  if (bodyIndex < 0 || size_t(bodyIndex) >= bodies.size()) return;
  const SolarBody& body = bodies[size_t(bodyIndex)];
  SpaceObject proto;
  proto.name = body.name;
  proto.kind = body.objectKind;
  proto.position = navPoints[size_t(n)].position;
  if (proto.kind == kKindAsteroid) proto.spin.z = 0.001f;
  else if (proto.kind == kKindStation) proto.spin.z = 0.05f;
  // The object belongs to the point, so that unloading the point removes it.
  proto.spawnGroup = n;
  const int32_t index = SpawnSpaceObject(proto, 180, 0, 0, body.size);
  navPoints[size_t(n)].spawnedIndex = index;
  if (proto.kind != kKindStation) return;
  g_HudState.holo.Create(index);
  const int32_t parent = navPoints[size_t(n)].parentNav;
  if (parent >= 0 && size_t(parent) < navPoints.size()) {
    const Vector3 at = navPoints[size_t(parent)].position.ToCameraRelative();
    TYN::SetObjectLookAt(g_SpaceState.entities.objects[size_t(index)].objectId, at.x, at.y, at.z, 0);
  }
}
