// The HUD's panels, their elements and the elements' engine items.
#include "game/hud/HudPanels.h"

// Takes its box, kind, alignment and text; the serial comes with the HUD
// panels.
HudElement::HudElement(float ex, float ey, float boxWidth, float boxHeight, int32_t elementKind,
                       int32_t align, std::string elementText)
    : width(boxWidth), height(boxHeight), kind(elementKind), text(elementText), alignment(align), x(ex), y(ey)
{
}

// Changes nothing until the HUD panels land.
bool HudElement::SetText(std::string newText) { return false; }

// Does nothing until the HUD panels land.
void HudElement::ClearGlyphs() {}

// Finds nothing until the HUD panels land.
int32_t HudElement::HitTest(int32_t panelKind) { return -1; }

// Does nothing until the HUD panels land.
void HudGlyph::Delete() {}

// Does nothing until the HUD panels land.
void HudGlyph::SetAlpha(int32_t value) {}

// Does nothing until the HUD panels land.
void HudGlyph::SetPosition(float px, float py) {}

// Does nothing until the HUD panels land.
void HudGlyph::Move(float dx, float dy) {}

HudPanel::HudPanel(int32_t panelKind) : kind(panelKind) {}

// Changes nothing until the HUD panels land.
bool HudPanel::Update() { return false; }

// Does nothing until the HUD panels land.
void HudPanel::SetVisible(bool show) {}

// Does nothing until the HUD panels land.
void HudPanel::AddElement(const HudElement& element) {}

// Does nothing until the HUD panels land.
void HudPanel::Clear() {}

// Does nothing until the HUD panels land.
void HudPanels::Update() {}
