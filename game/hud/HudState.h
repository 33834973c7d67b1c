// The game object's HUD record: the gauges, the target panel and compass, the
// status messages, the gun sight, the hologram display with its light range,
// and the screen's bottom edge that the panels follow.
#pragma once

#include <cstdint>

#include "game/hud/Gauges.h"
#include "game/hud/Holograms.h"
#include "game/hud/Messages.h"
#include "game/hud/TargetPanel.h"

struct CameraState;
struct SpaceState;

struct HudState {
  // Shows or hides this record's gauge, target and message panels with their
  // bars, and its gun sight in the camera's cockpit view; hidden whenever
  // space's player ship is not alive. The game object's SetHudVisible hands
  // over its own space and camera.
  void SetHudVisible(bool visible, const SpaceState& space, const CameraState& camera);
  float GetHoloLightRange() const { return holoLightRange; }
  void SetHoloLightRange(float range) { holoLightRange = range; }

  float screenBottom = 0;
  bool screenResized = false;
  uint32_t sightSprite = 0;
  bool hudToggle = true;  // the HUD outside the cockpit view
  GaugePanel gauges;
  TargetPanel targetPanel;
  TargetCompass compass;
  float holoLightRange = 100.0f;
  HoloDisplay holo;
  MessageQueue messages;
};

// The HUD record of the game object.
extern HudState& g_HudState;
