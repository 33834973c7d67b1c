// The gauges at the bottom left: throttle, shield, power and speed.
#pragma once

struct GaugePanel {
  bool shown = true;
};
