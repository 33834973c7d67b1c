// Queued 2D lines: outlines and fills for the HUD, broken into segments on
// the device-pixel grid and drawn at once, in one draw, by the front 2D pass
// above every sprite.
//
// Coordinates are virtual units. Each queued line has a colour at each end,
// a word red | green << 8 | blue << 16 | alpha << 24 (TYN::MakeColor's
// order). The queue only grows; drawing or clearing empties it.
#pragma once

#include "scene2d/face/Lines.h"

namespace TYN {

// Appends one line; a line shorter than a device pixel becomes one pixel
// across from its start.
void QueueLine(float x1, float y1, float x2, float y2, unsigned int colour1, unsigned int colour2);
// Draws every queued line in one draw and empties the queue.
void DrawQueuedLines();
// Drops the queued lines undrawn (count := 0).
void ClearQueuedLines();

// The queue as it stands: count lines of six values x1, y1, colour1, x2, y2,
// colour2 (the colours are words stored in place of floats).
const float* GetQueuedLines(unsigned int* count);
unsigned int GetQueuedLineCapacity();

}  // namespace TYN
