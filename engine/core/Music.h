// Streamed OGG music and the window-bound music player.
#pragma once

class cMusicOGG {
 public:
  // Per-frame streaming step of every music.
  static void UpdateAll();
  // Deletes every music.
  static void DeleteAll();
};

namespace TYN {
// Handler of the player's window message; null means the engine's own player.
void HandleMusicEvents(void* player);
}  // namespace TYN
