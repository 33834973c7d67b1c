// The game object's combat record: the flashes, the shots in flight, this
// frame's laser beams and the plane that draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/combat/Flashes.h"
#include "game/combat/Shots.h"

struct CombatState {
  // Builds a shot at a mount of entity owner and appends it to shots.
  void AddShot(int32_t owner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw, float roll,
               int32_t kind, float damage, bool fromPlayer);
  // One frame of every shot, from the last to the first, removing those
  // that are finished. A shot that ends may add another (the probe's second
  // stage) at the end of the list; the walk goes by index, so that the list
  // may grow, and leaves the new shot for the next frame.
  void UpdateShots();

  FlashList flashes;
  std::vector<Shot> shots;
  std::vector<BeamRecord> beams;
  uint32_t beamObject = 0;  // hidden plane drawn for each beam
};

// The combat record of the game object.
extern CombatState& g_CombatState;
