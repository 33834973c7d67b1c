// The raw button tracker: the mouse sampled every playing and paused frame
// for the HUD's hover test. Its poll is with the input layer's (input/).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct RawButtons {
  // Reads the mouse position and the five buttons.
  void Poll();

  float x = 0;  // the mouse position in virtual coordinates
  float y = 0;
  int32_t buttonCount = 5;
  // Per button (left, right, middle, fourth, fifth): pressed now, pressed at
  // the previous poll.
  std::vector<std::pair<bool, bool>> buttons;
};

// The game's raw button tracker (a program-wide object, app/ProgramObjects.cpp).
extern RawButtons g_RawButtons;
