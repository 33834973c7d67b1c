// The holographic display: a station's name sign, laid out on a HUD panel of
// its own, drawn into an image and shown on a plane fixed to the station and
// lit by a point light that follows it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/hud/HudPanels.h"

// A sign whose picture waits for the window to have a size: the station's
// entity, its plane instance and the panel's elements to draw.
struct PendingSign {
  int32_t entity = -1;
  uint32_t object = 0;
  std::vector<HudElement> elements;
};

struct HoloDisplay {
  HoloDisplay();

  // The shared double-sided plane and the hologram shader, once.
  void CreatePlane();
  // The sign and the light of the station that is entity e.
  void Create(int32_t e);
  // An instance of the plane with the panel's image, fixed to entity e.
  void Attach(int32_t e, float mx, float my, float mz, float rx, float ry, float rz, float s);
  // Draws the signs that waited for the window to have a size, once it has.
  void RenderPending();
  // Lays out the panel with its text centred, draws it into a new image on
  // plane instance q and clears the panel; answers the image.
  uint32_t PaintSign(uint32_t q);
  // Entity e owns the instance q and the image p (either may be 0), and q
  // follows its object.
  void Own(int32_t e, uint32_t q, uint32_t p);

  HudPanel panel;      // a screen panel, never in the HUD panels
  int32_t plane = 0;   // the source plane object; 0 until created
  int32_t shader = 0;  // the "holo" shader; 0 until created
  std::vector<PendingSign> pending;
};
