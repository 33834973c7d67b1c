// Queued 2D lines, drawn at once by the front 2D pass.
#pragma once

namespace TYN {

// Draws every queued line in one draw and empties the queue.
void DrawQueuedLines();
// Drops the queued lines undrawn (count := 0).
void ClearQueuedLines();

}  // namespace TYN
