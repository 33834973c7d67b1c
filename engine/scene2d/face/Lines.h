// The engine's face: queued 2D lines, boxes and ellipses, drawn in this
// frame's front pass above every sprite. Colours are 0..255 per channel, or
// words made with TYN::MakeColor.
#pragma once

namespace TYN {

// An opaque line whose ends fall on pixel centres, half a pixel longer at
// each end.
void DrawLine(float x1, float y1, float x2, float y2, unsigned int red, unsigned int green,
              unsigned int blue);
// A rectangle outline, or with filled = 1 a fill blending the four corner
// colours; nothing when it has no width or no height.
void DrawBox(float x1, float y1, float x2, float y2, unsigned int colourTopLeft, unsigned int colourTopRight,
             unsigned int colourBottomLeft, unsigned int colourBottomRight, int filled);
// An ellipse outline or, with filled non-zero, a fill, blended from the top
// colour to the bottom colour; nothing without positive radii.
void DrawEllipse(float x, float y, float radiusX, float radiusY, unsigned int colourTop,
                 unsigned int colourBottom, int filled);

}  // namespace TYN
