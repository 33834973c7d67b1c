// The power pips and the weapon reload they set.
#include <cmath>

#include "core/face/Sound.h"
#include "game/assets/Assets.h"
#include "game/controls/InputLayer.h"
#include "game/controls/PowerPips.h"
#include "game/objects/SpaceObject.h"

namespace {

enum PipSystem : int32_t {
  kPipsClear = 0,
  kPipSystems = 1,
  kPipEngines = 2,
  kPipWeapons = 3,
};

// The "beep" of the media list's sounds.
constexpr int kBeepSound = 7;
// At most this many pips are assigned: the newest choices.
constexpr size_t kMaxPips = 2;

float* PipsOf(PowerPips& pips, int32_t system)
{
  switch (system) {
    case kPipSystems:
      return &pips.systems;
    case kPipEngines:
      return &pips.engines;
    case kPipWeapons:
      return &pips.weapons;
    default:
      return nullptr;
  }
}

}  // namespace

// Each count equals the times its system stands in recent, so the three sum to at most 2. An
// unknown system changes nothing, and the derived values stay old until Derive runs.
void PowerPips::Assign(int32_t system)
{
  if (system == kPipsClear) {
    recent.clear();
    engines = weapons = systems = 0;
    return;
  }
  float* chosen = PipsOf(*this, system);
  if (!chosen) return;
  // With weapons held twice and engines chosen, weapons falls from 2 to 1 and engines rises to 1.
  if (recent.size() >= kMaxPips) {
    *PipsOf(*this, recent.front()) -= 1;
    recent.erase(recent.begin());
  }
  *chosen += 1;
  recent.push_back(uint8_t(system));
}

void PowerPips::Derive(bool driftOn, bool playSound)
{
  // Drift hides engine pips from all three sides: two of them normally give 1.5, 0.5 and 0.5,
  // under drift 1 each.
  const float e = driftOn ? 0 : engines;
  const float w = weapons;
  const float s = systems;
  const float engineSide = (4 + e - w - s) * 0.25f;
  const float systemsSide = (4 + s - w - e) * 0.25f;
  const float weaponSide = (4 + w - s - e) * 0.25f;
  weaponShare = weaponSide * 2 * 0.05f;
  shieldRegen = systemsSide * 10;
  // 0, 1 or 2 weapon pips give 10, 7 or 5 frames, as 2.5 rounds up to 3.
  reloadFrames = 10 - int32_t(std::ceil(w * 2.5f));
  speedBoost = (engineSide - 1) * 0.5f;
  damageFactor = systemsSide - 1;
  // Only a gain is doubled: two systems pips give 0.5, so 1, while a loss of -0.5 stays.
  if (damageFactor > 0) damageFactor *= 2;
  engineShare = engineSide * 0.15f;
  if (playSound) TYN::PlaySound(uint32_t(g_Assets.soundIds[kBeepSound]), 80, 0);
}

void SpaceObject::SetMountReload(bool usePips)
{
  for (WeaponMount& mount : mounts) mount.reload = usePips ? g_InputLayer.pips.reloadFrames : 20;
}
