// The HUD's overlays of the playing and paused frames.
#include "game/app/Game.h"

// Draws nothing until the HUD overlays land.
void Game::DrawHudOverlays() {}

// Draws nothing until the HUD overlays land.
void Game::DrawTargetBox(uint32_t object) {}
