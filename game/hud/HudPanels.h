// The HUD's panels of text and image elements, laid out glyph by glyph from
// the font packs, and the layout context that panel updates load.
#pragma once

#include <cstdint>
#include <string>

struct HudPanels {
  int32_t elementCounter = 0;
};

// Layout scales: 1.0 on screen, 0.032 world units per unit on plane panels.
struct HudLayoutContext {
  float screenScale = 1.0f;
  float planeScale = 0.032f;
};

// The game's panel list, the line-break text of the warning screen (empty
// until start-up sets it to the one-character text of code 13) and the
// layout context (program-wide objects, app/ProgramObjects.cpp).
extern HudPanels g_HudPanels;
extern std::string g_LineBreak;
extern HudLayoutContext g_HudLayout;
