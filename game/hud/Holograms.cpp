#include "game/hud/Holograms.h"

HoloDisplay::HoloDisplay() : panel(1)
{
  panel.defaultTextSize = 32;
  panel.width = 256;
  panel.height = 256;
}

// Does nothing until the holographic display lands.
void HoloDisplay::CreatePlane() {}

// Does nothing until the holographic display lands.
void HoloDisplay::Create(int32_t e) {}

// Does nothing until the holographic display lands.
void HoloDisplay::Attach(int32_t e, float mx, float my, float mz, float rx, float ry, float rz, float s) {}

// Draws nothing until the holographic display lands.
uint32_t HudPanel::RenderToImage() { return 0; }
