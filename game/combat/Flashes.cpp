// Flashes: the billboards of explosions, sparks and exhausts.
#include "game/combat/Flashes.h"

#include <cstdlib>

#include "game/assets/Assets.h"
#include "game/combat/CombatState.h"
#include "game/objects/SpaceObject.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kBrighteningSteps = 5;
constexpr int32_t kFadePerFrame = 5;

// The first ID at or above id whose bit is clear.
uint32_t FirstClear(const std::vector<uint64_t>& bits, uint32_t id)
{
  // Each word covers 64 IDs: ID 70 is bit 6 of word 1. A word beyond the end of the map has no
  // marked IDs, so the ID itself is free.
  size_t word = id >> 6;
  if (word >= bits.size()) return id;
  // The bits below the ID count as taken, so that the search never goes backwards; for ID 70 these
  // are bits 0 to 5 of its word.
  uint64_t taken = bits[word] | ((uint64_t(1) << (id & 63)) - 1);
  while (taken == ~uint64_t(0)) {
    if (++word == bits.size()) return uint32_t(word << 6);
    taken = bits[word];
  }
  // The loop ended on a word with at least one clear bit, so the argument is not zero, for which
  // the builtin has no defined result.
  return uint32_t(word << 6) + uint32_t(__builtin_ctzll(~taken));
}

}  // namespace

float SparkTurn() { return float(std::rand() % 1201 - 600) * 0.1f; }

// Marking twice or clearing twice changes nothing: the count moves only when the bit does, which
// keeps liveIdCount equal to the number of set bits.
void FlashList::MarkLive(uint32_t id, bool live)
{
  const size_t word = id >> 6;
  const uint64_t bit = uint64_t(1) << (id & 63);
  if (word >= liveIds.size()) {
    if (!live) return;
    // Grows by half as much again to avoid a resize for each new word: ID 640 needs word 10 and
    // gives 16 words.
    liveIds.resize(word + 1 + word / 2, 0);
  }
  const bool was = (liveIds[word] & bit) != 0;
  if (was == live) return;
  if (live) {
    liveIds[word] |= bit;
    ++liveIdCount;
  } else {
    liveIds[word] &= ~bit;
    --liveIdCount;
  }
}

uint32_t FlashList::NextObjectId()
{
  // Differing counts show that items was changed elsewhere, and the map is rebuilt from the list.
  // A change that keeps the length goes unnoticed, so whoever replaces an ID in items must call
  // MarkLive.
  if (liveIdCount != items.size()) {
    liveIds.assign(liveIds.size(), 0);
    liveIdCount = 0;
    for (const Flash& flash : items) MarkLive(flash.objectId, true);
  }
  // A live flash's object exists: the registry's probe would step over it.
  // Every other ID is probed as the registry probes.
  Assets& assets = g_Assets;
  uint32_t id = uint32_t(assets.nextObjectId);
  // Alternates between the map and the engine until both call the ID free. With flashes on 5 and 6
  // and some other object on 7, a start at 5 jumps to 7, finds it taken and settles on 8.
  for (;;) {
    id = FirstClear(liveIds, id);
    if (!TYN::GetObjectExists(id)) break;
    ++id;
  }
  assets.nextObjectId = int32_t(id);
  return uint32_t(assets.NextId(kIdObject));
}

void FlashList::Spawn(float x, float y, float z, float angleX, float angleY, float angleZ, float flashSpeed,
                      int32_t frames, float size)
{
  const uint32_t id = NextObjectId();
  TYN::InstanceObject(id, g_Universe.dustBillboard);
  TYN::SetObjectScale(id, size, size, size);
  TYN::SetObjectPosition(id, x, y, z);
  // Casts such as those of the shots must pass through flashes, so their collision stays off.
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectVisible(id, 1);
  Flash flash;
  flash.objectId = id;
  flash.angles = Vector3(angleX, angleY, angleZ);
  flash.speed = flashSpeed;
  flash.life = frames;
  items.push_back(flash);
  MarkLive(id, true);
}

// A flash brightens and flies until step reaches life, then loses alpha each frame until it is
// released. Spent ones are only marked during the walk and taken out of the list together at the
// end.
void ExplosionFlashes::Update(float dx, float dy, float dz)
{
  FlashList& list = g_CombatState.flashes;
  list.flicker = float(90 + std::rand() % 21);
  const uint32_t camera = g_CameraState.cameraId;
  const float cameraX = TYN::GetCameraAngleX(camera);
  const float cameraY = TYN::GetCameraAngleY(camera);
  const float cameraZ = TYN::GetCameraAngleZ(camera);
  std::vector<Flash>& items = list.items;
  bool removed = false;
  for (size_t i = items.size(); i-- > 0;) {
    Flash& flash = items[i];
    const uint32_t id = flash.objectId;
    if (flash.step < flash.life) {
      const int32_t old = flash.step++;
      // The steps 1 to 5 raise the alpha from 25 to 125, where it stays until fading begins.
      if (old < kBrighteningSteps) {
        const int32_t s = flash.step;
        TYN::SetObjectColor(id, 25 * s, 12 * s, 0, 25 * s);
      }
      // It stays put in the world while the origin moves, flies on, and
      // faces the camera.
      TYN::SetObjectPosition(id, TYN::GetObjectX(id) - dx, TYN::GetObjectY(id) - dy,
                             TYN::GetObjectZ(id) - dz);
      // The rotation is used twice: first as the direction of flight for the local move, then to
      // face the camera. Moving after the second call would send the flash along the camera's
      // axis.
      TYN::SetObjectRotation(id, flash.angles.x, flash.angles.y, flash.angles.z);
      TYN::MoveObjectLocalZ(id, flash.speed);
      TYN::SetObjectRotation(id, cameraX, cameraY, cameraZ);
      continue;
    }
    // The engine object itself stores the fading state. From 125 the alpha falls by 5 a frame, so
    // the flash is drawn 24 more times and goes on the 25th.
    const int32_t alpha = TYN::GetObjectAlpha(id) - kFadePerFrame;
    if (alpha > 0) {
      TYN::SetObjectColor(id, alpha, alpha / 2, 0, alpha);
      continue;
    }
    ReleaseObjectId(id);
    // The bit is cleared together with the release, so that the count matches items again after
    // the resize; the zero ID marks the entry for removal below.
    list.MarkLive(id, false);
    flash.objectId = 0;
    removed = true;
  }
  if (!removed) return;
  // The spent flashes leave in one pass; the others keep their order.
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].objectId == 0) continue;
    if (kept != i) items[kept] = items[i];
    ++kept;
  }
  items.resize(kept);
}
