// The target panel at the bottom right, and the target compass.
#pragma once

struct TargetPanel {
  bool shown = false;
};

struct TargetCompass {};
