// The engine's OpenGL backend: the context on the game window, the entry
// points beyond OpenGL 1.1 and the cache of GL state (the class cRenderer,
// declared on the renderer's face).
#pragma once

#include "render/GLFunctions.h"
#include "render/face/Renderer.h"

namespace TYN {

// Drawing held in a queue to be drawn in one go (the 2D lines): its owner
// sets the function that draws and empties the queue, and what must see the
// picture whole (a screen grab) calls DrawQueuedDrawing first. Nothing is
// drawn while no function is set.
void SetQueuedDrawing(void (*draw)());
void DrawQueuedDrawing();

}  // namespace TYN
