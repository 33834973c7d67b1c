// The HUD's immediate-mode shapes: the radar backdrop with the drive status
// light and the target compass.
#include "game/hud/TargetPanel.h"
#include "game/objects/Radar.h"

// Does nothing until the HUD overlays land.
void Radar::DrawBackdrop(float offsetX, float offsetY, bool shown) {}

// Draws nothing until the HUD overlays land.
bool TargetCompass::Draw(float offsetX, float offsetY, uint32_t target) { return false; }
