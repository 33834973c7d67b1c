// The holographic display: a station's name sign, laid out on a HUD panel of
// its own, drawn into an image and shown on a plane fixed to the station and
// lit by a point light that follows it.
#pragma once

#include <cstdint>

#include "game/hud/HudPanels.h"

struct HoloDisplay {
  HoloDisplay();

  // The shared double-sided plane and the hologram shader, once.
  void CreatePlane();
  // The sign and the light of the station that is entity e.
  void Create(int32_t e);
  // An instance of the plane with the panel's image, fixed to entity e.
  void Attach(int32_t e, float mx, float my, float mz, float rx, float ry, float rz, float s);

  HudPanel panel;      // a screen panel, never in the HUD panels
  int32_t plane = 0;   // the source plane object; 0 until created
  int32_t shader = 0;  // the "holo" shader; 0 until created
};
