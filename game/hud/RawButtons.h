// The raw button tracker: the mouse sampled every playing and paused frame
// for the HUD's hover test.
#pragma once

#include <cstdint>

struct RawButtons {
  float pointerX = 0;
  float pointerY = 0;
  int32_t trackedButtons = 5;
};

// The game's raw button tracker (a program-wide object, app/ProgramObjects.cpp).
extern RawButtons g_RawButtons;
