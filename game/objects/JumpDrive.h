// The Orvane drive's toggle, declared beside the space objects for the HUD's
// radar display, which drops the player's drive; its code is with the flight
// (ships/). With it the two distances between world positions that the drive,
// the ship AI and the universe weigh the navigation points by.
#pragma once

#include <cstdint>

#include "game/world/TwoPartScalar.h"

struct JumpDrive {
  // Toggles the drive of entity index: off when engaged, else on when the
  // throttle, the radar and the mass lock allow it.
  static void Engage(int32_t index);
};

// The distance from the thousands parts alone, each times 0.00001: in units
// of 100000 kilometres, the unit of the navigation points' radii.
float CoarseDistance(const BigPosition& a, const BigPosition& b);
// The exact difference of the two positions, in units of 100 scene units.
float FineDistance(const BigPosition& a, const BigPosition& b);
