// What the game's benchmarks share: the engine and the game's space made
// ready (the ship models as boxes of their sizes, registered as the registry
// would hold them; the flash billboard as the universe's build makes it; the
// scratch object; the pips' values); and the
// allocations that the engine makes for each flash object it creates.
// Included after BenchSupport.h and CountingNew.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/combat/Flashes.h"
#include "game/controls/InputLayer.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Objects.h"

namespace bench {

// What the playing frame drops before its entity pass: the radar's contacts
// of the last frame and what it found.
inline void ClearRadar(Game& game)
{
  game.radar.contacts.clear();
  game.radar.selected = -1;
  game.radar.nearest = 0;
  game.radar.hostileInRange = false;
}

inline void RegisterShipModels()
{
  const struct {
    const char* name;
    float extent;
  } models[] = {{"shuttle", 3}, {"fighter", 4}, {"cruiser", 5}};
  for (const auto& model : models) {
    const int32_t id = g_Assets.NextId(kIdObject);
    TYN::CreateObjectBox(uint32_t(id), model.extent, model.extent * 0.5f, model.extent * 2);
    TYN::SetObjectVisible(uint32_t(id), 0);
    AssetEntry entry;
    entry.name = model.name;
    entry.id = id;
    g_Assets.models.Add(model.name, entry);
    g_Assets.modelExtentNames.push_back(model.name);
    g_Assets.modelExtents.push_back(model.extent * 2);
  }
}

inline void MakeFlashBillboard()
{
  const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectPlane(id, 0.01f, 0.01f);
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectVisible(id, 0);
  TYN::SetObjectLightMode(id, 0);
  TYN::SetObjectTransparency(id, 2);
  g_Universe.dustBillboard = id;
}

// The engine on a 640 x 480 window, and the game's space ready for ships;
// false when there is no window.
inline bool StartGame(const char* title)
{
  if (!StartEngine(640, 480, title)) return false;
  RegisterShipModels();
  MakeFlashBillboard();
  g_ScratchObject.Create(1, 1);
  TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  g_InputLayer.pips.Derive(false, false);
  return true;
}

// Each engine object is one allocation of this size among those its
// creation makes; the benchmarks count them to know how many objects a
// frame made.
constexpr size_t kObjectSize = sizeof(TYN::cObject3D);

// The allocations the engine makes for one flash object: flashes spawned
// and faded away twice, counted the second time, when the flash list has
// its room already, so that none of the allocations is the game's. 0 when
// an object's creation is not told apart by its size.
inline unsigned long long AllocationsPerFlash()
{
  g_watchedSize = kObjectSize;
  FlashList& flashes = g_Game.flashes;
  const unsigned long long kFlashes = 200;
  for (int round = 0; round < 2; ++round) {
    g_allocations = 0;
    g_watchedAllocations = 0;
    g_counting = round == 1;
    for (unsigned long long i = 0; i < kFlashes; ++i) flashes.Spawn(0, 0, 0, 0, 0, 0, 0, 0, 1);
    g_counting = false;
    while (!flashes.items.empty()) ExplosionFlashes::Update(0, 0, 0);
  }
  if (g_watchedAllocations != kFlashes) return 0;
  return (g_allocations + kFlashes - 1) / kFlashes;
}

// Whether the measured frames allocated no more than the engine's share for
// the objects they made; prints the figures.
inline bool AllocationsWithinEngineShare(unsigned long long perFlash, int frames)
{
  const unsigned long long allowed = perFlash * g_watchedAllocations;
  std::printf(
      "allocations in the measured frames: %llu (%.1f a frame) for %llu engine objects made; "
      "the engine's share, at %llu an object: %llu\n",
      g_allocations, double(g_allocations) / frames, g_watchedAllocations, perFlash, allowed);
  return perFlash > 0 && g_allocations <= allowed;
}

}  // namespace bench
