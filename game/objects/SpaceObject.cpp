// Removing space objects and releasing what they and the navigation points
// put into the scene.
#include "game/objects/SpaceObject.h"

#include "core/face/Sound.h"
#include "game/assets/Assets.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "render/face/Images.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

void ReleaseObjectId(uint32_t id)
{
  // 0 means no object, and an ID whose object is already gone is left alone.
  if (id != 0 && TYN::GetObjectExists(id)) g_Assets.GiveBack(kIdObject, id);
}

void ReleaseImageId(uint32_t id)
{
  if (id != 0 && TYN::GetImageExists(id)) g_Assets.GiveBack(kIdImage, id);
}

const char* SpaceObjectKindName(int32_t kind)
{
  static const char* const kNames[] = {"Asteroid", "Shuttle", "Fighter", "Cruiser", "Station", "Gate"};
  // Kinds start at 1 and the table at 0, so kind 3 reads entry 2, "Fighter". The names must keep
  // the order of the enum.
  return kind >= kKindAsteroid && kind <= kKindGate ? kNames[kind - kKindAsteroid] : "";
}

// The waypoint, aim point, desired angles and turn bias keep their old values; index -1 and kind 0
// mark them as not in use.
void NavTarget::Clear()
{
  index = -1;
  distance = 0;
  timer = 0;
  relation = 0;
  mode = 0;
  kind = 0;
  useOffset = false;
  offset = Vector3();
}

// index must be this record's own place in the list. The record stays there, dead, so the indices
// held by other objects remain valid until the slot is used again.
void SpaceObject::Remove(int32_t index)
{
  // A dead record is on the free slots already: a second entry there would
  // let two spawns share the slot.
  if (!alive) return;
  if (kind == kKindStation) {
    std::vector<HoloLight>& lights = g_SpaceState.holoLights;
    // Runs from the back, as erasing moves later lights down, and those have been visited already.
    // A station may have several lights.
    for (size_t i = lights.size(); i-- > 0;) {
      if (lights[i].entityIndex != index) continue;
      if (TYN::GetPointLightExists(lights[i].lightId)) TYN::DeletePointLight(lights[i].lightId);
      lights.erase(lights.begin() + std::ptrdiff_t(i));
    }
  }
  if (engineSound != 0) {
    if (TYN::GetSoundInstancePlaying(engineSound)) TYN::StopSoundInstance(engineSound);
    engineSound = 0;
  }
  alive = false;
  // Hidden as well, because ReleaseResources deletes only what ownedResources lists.
  if (objectId != 0) TYN::SetObjectVisible(objectId, 0);
  speed = 0;
  throttle = 0;
  target.Clear();
  spin = Vector3();
  heading = Vector3();
  nearby.clear();
  orders.clear();
  mounts.clear();
  isShip = false;
  nextMount = 0;
  clearance = 0;
  ReleaseResources();
  g_SpaceState.freeSlots.push_back(index);
  g_SpaceState.reclaimCounter = 0;
}

void SpaceObject::ReleaseResources()
{
  for (const OwnedResource& resource : ownedResources) {
    if (resource.kind == kOwnedObject) ReleaseObjectId(resource.id);
    else if (resource.kind == kOwnedImage) ReleaseImageId(resource.id);
  }
  // Emptying the list makes a second call do nothing.
  ownedResources.clear();
}

int32_t SpaceObject::OrderCount() const { return int32_t(orders.size()); }

void NavPoint::Release(int32_t index)
{
  if (kind == kNavBody && bodyIndex >= 0 && size_t(bodyIndex) < g_Universe.bodies.size()) {
    SolarBody& body = g_Universe.bodies[size_t(bodyIndex)];
    ReleaseObjectId(body.object);
    ReleaseImageId(body.image);
    // extra holds a point light for a star and an engine object for other bodies, so each needs
    // its own release.
    if (body.kind == kBodyStar) {
      if (body.extra != 0 && TYN::GetPointLightExists(body.extra)) TYN::DeletePointLight(body.extra);
    } else {
      ReleaseObjectId(body.extra);
    }
    ReleaseImageId(body.ringImage);
    // The body's record outlives its scene objects; zeroed IDs keep a second release from touching
    // IDs given to something else.
    body.object = 0;
    body.image = 0;
    body.extra = 0;
    body.ringImage = 0;
  } else if (kind == kNavSpawnGroup) {
    std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
      // Remove does not shorten the list, so the loop can go on by index. The alive test passes
      // over slots freed earlier that still carry this group.
      if (objects[i].alive && objects[i].spawnGroup == index) objects[i].Remove(int32_t(i));
    }
  }
  spawnedIndex = -1;
}

void NavPoint::Unload(int32_t index)
{
  // With any other persistence the point keeps its scene objects and state; only the traffic mark
  // below is reset for all.
  if (persistence == 0 || persistence == 1) {
    Release(index);
    state = 0;
  }
  trafficSpawned = false;
}
