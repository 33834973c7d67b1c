// The builders of the HUD's gauge and target panels, run once at start-up.
#pragma once

#include "game/hud/Gauges.h"
#include "game/hud/TargetPanel.h"

struct Hud {
  // The panel and its texts, appended to the HUD panels, and the bars.
  static void BuildGauges(GaugePanel& gauges);
  static void BuildTargetPanel(TargetPanel& targetPanel);
};
