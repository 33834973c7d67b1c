// The target panel at the bottom right, with the name, distance and shield
// of what the camera's focus object targets and the scan filter, and the
// target compass, the ball that shows the target's direction.
#pragma once

#include <cstdint>
#include <string>

struct TargetPanel {
  // Follows the bottom of the screen and marks the texts for layout.
  void Layout();
  // Writes the readouts while shown.
  void Update();

  int32_t panel = 0;  // its panel in the HUD panels
  bool shown = false;
  int32_t shieldBar = 0;  // sprite ID; 0 until built
};

struct TargetCompass {
  // Draws the ball and the target's dot; true when the target lies ahead.
  bool Draw(float offsetX, float offsetY, uint32_t target);

  float x = 0;  // the ball's centre, recomputed every frame
  float y = 0;
};

// The distance readout of an object d engine units away (a unit shows as
// 10 m): metres below 100 units, kilometres from there.
std::string ObjectDistanceText(float d);
// The distance readout of a navigation point dist gigametres away:
// kilometres below 0.1, gigametres from there.
std::string NavPointDistanceText(float dist);
