// The input layer: the player's control object, which turns the bound
// devices into control of the player's ship.
#pragma once

#include <cstdint>

struct InputLayer {
  // Rebuilds the bindings that apply in the game's current state.
  void RebuildActiveBindings();

  bool smartPause = false;     // the pause action waits 30 frames
  int32_t pauseCountdown = 0;  // frames left before a smart pause
};

// The game's input layer (a program-wide object, app/ProgramObjects.cpp).
extern InputLayer g_InputLayer;
