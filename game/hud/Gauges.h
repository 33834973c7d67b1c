// The gauges at the bottom left: throttle, shield, weapon power and speed,
// with three bars and the power-pip squares beside them.
#pragma once

#include <cstdint>

struct GaugePanel {
  // Follows the bottom of the screen and marks the texts for layout.
  void Layout();
  // Writes the player's values while shown.
  void Update();

  int32_t panel = 0;        // its panel in the HUD panels
  int32_t throttleBar = 0;  // sprite IDs; 0 until built
  int32_t shieldBar = 0;
  int32_t powerBar = 0;
  bool shown = true;
};
