// The power pips: at most two points of power, the newest choices, on the
// player's systems, engines and weapons, and the shares derived from them.
// Their code is with the flight (ships/).
#pragma once

#include <cstdint>
#include <vector>

struct PowerPips {
  // System 1 (systems), 2 (engines) or 3 (weapons) gains a pip, the oldest
  // of two giving one back; 0 clears every pip.
  void Assign(int32_t system);
  // Recomputes the derived shares; engine pips count 0 while drifting.
  void Derive(bool driftOn, bool playSound);

  float weaponShare = 0.1f;     // the laser cooling per frame
  float shieldRegen = 0.005f;   // the player's shield regeneration base rate
  float damageFactor = 0;       // the player's extra damage divisor
  int32_t reloadFrames = 10;    // the player's mount reload
  float speedBoost = 0;         // the player's speed bonus
  float engineShare = 0;        // the thrust factor
  std::vector<uint8_t> recent;  // the last choices, at most two
  float engines = 0;
  float weapons = 0;
  float systems = 0;
};
