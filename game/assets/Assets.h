// The asset registry: the source of every engine ID the game creates, with
// the lists of registered assets and the resource pack reader's state.
#pragma once

#include <cstdint>

struct Assets {
  // True takes the assets from separate files instead of the resource pack.
  void SetFromFiles(bool flag) { fromFiles = flag; }

  bool fromFiles = false;
  int32_t packFile = 0;  // the engine file ID of the open pack; 0 while closed
  bool keepPackOpen = false;
  // The engine sound ID of each registered sound, in registration order.
  int32_t soundIds[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// The game's asset registry (a program-wide object, app/ProgramObjects.cpp).
extern Assets g_Assets;
