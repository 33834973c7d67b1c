// What the bottom-anchored readout panels share: the gauge and target
// panels' frame, their bar sprites, the shield bar's size and tint, and the
// anchoring of a panel above the bottom of the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/hud/HudPanels.h"

// A screen panel of 300 x 100 at x, 120 above the bottom of the screen,
// with a faint grey backing, hover tracking on and a text size of 24.
HudPanel MakeReadoutPanel(float x);
// A text row of the readout panels, 32 high.
struct ReadoutRow {
  float x, y, width;
  int32_t alignment;
  const char* text;
  float textSize;  // the panel's default text size from this row on
};
// Adds the rows in order as text elements.
void AddReadoutRows(HudPanel& panel, const ReadoutRow* rows, size_t count);
// A new sprite without image, 100 x 14, in the colour.
uint32_t CreateBarSprite(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
// The bar as long as the shield's magnitude, green at full shield and red
// towards empty; values past the colour range read as the engine reads
// them, unsigned and limited to 255.
void ShowShieldBar(uint32_t bar, float shield);
// Puts the panel at the index margin units above the bottom of the screen
// and marks its elements for layout; answers the panel, null when there is
// none at the index.
HudPanel* AnchorToBottom(int32_t index, float margin);
