// The gauges at the bottom left: throttle, shield, weapon power and speed,
// with three bars and the power-pip squares beside them.
#pragma once

#include <cstdint>
#include <string>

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

// The speed row's text for a speed of v engine units per frame at the drive
// factor: metres per second up to a factor of 10, kilometres per second
// above it, and c from 300000 km/s on. While the drive is engaged v already
// holds the factor.
std::string SpeedText(float v, float driveFactor, bool driveEngaged);
