// The external camera: places the game's camera every playing and paused
// frame on the object it follows, inside it in the cockpit view, behind and
// above it in the chase view, with free look, lag and shake.
#pragma once

#include <cstdint>

struct ExternalCamera {
  static void Update(int32_t playerIndex);
};
