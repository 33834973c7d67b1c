// The HUD: panels of text and image elements, the gauges, the target panel,
// the target compass, the status messages and the hologram display.
#pragma once

#include <cstdint>

struct HudPanels {
  int32_t elementCounter = 0;
};

// Layout scales: 1.0 on screen, 0.032 world units per unit on plane panels.
struct HudLayoutContext {
  float screenScale = 1.0f;
  float planeScale = 0.032f;
};

struct GaugePanel {
  bool shown = true;
};

struct TargetPanel {
  bool shown = false;
};

struct TargetCompass {};
struct MessageQueue {};
struct HoloLight {};
struct HoloDisplay {};
