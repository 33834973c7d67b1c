// The player's control object, the raw button tracker and the fixed words of
// the binding profiles.
#pragma once

#include <cstdint>

struct InputLayer {
  // Rebuilds the bindings that apply in the game's current state.
  void RebuildActiveBindings();

  bool smartPause = false;     // the pause action waits 30 frames
  int32_t pauseCountdown = 0;  // frames left before a smart pause
};

struct RawButtons {
  float pointerX = 0;
  float pointerY = 0;
  int32_t trackedButtons = 5;
};

struct InputVocabulary {
  // Registers every device, axis, action, context and binding kind.
  void Build();
};
