// Text labels on font packs: the layout of text and image elements and the
// sizing of their glyph items.
#include "game/hud/TextLabels.h"

#include "game/hud/HudPanels.h"

// Does nothing until the text labels land.
void HudElement::LayoutText() {}

// Does nothing until the text labels land.
void HudElement::LayoutImage(int32_t panelKind) {}

// Does nothing until the text labels land.
void HudElement::AlignLine(int32_t first, int32_t last, float lineWidth, float boxWidth) {}

// Places nothing until the text labels land.
float HudElement::PlaceRun(int32_t panelKind, float originX, float newLineY, int32_t first, int32_t end,
                           float lineHeight)
{
  return 0;
}

// Does nothing until the text labels land.
void HudGlyph::Setup(int32_t itemKind, float sizeX, float sizeY, float advance) {}

// Decodes nothing until the text labels land.
std::string DecodeStoredText(std::string stored) { return std::string(); }
