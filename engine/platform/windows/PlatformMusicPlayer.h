// The music player's side of the window: its messages reach the window
// procedure, which hands them back here.
#pragma once

namespace TYN {

// The music player's window message: its parameter goes to the handler that
// the engine registered.
void DeliverMusicEvents(void* parameter);

}  // namespace TYN
