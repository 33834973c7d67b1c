// The Orvane drive's toggle, declared beside the space objects for the HUD's
// radar display, which drops the player's drive; its code is with the flight
// (ships/).
#pragma once

#include <cstdint>

struct JumpDrive {
  // Toggles the drive of entity index: off when engaged, else on when the
  // throttle, the radar and the mass lock allow it.
  static void Engage(int32_t index);
};
