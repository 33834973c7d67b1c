// The autopilot's hand-over: when an engaged autopilot is switched off, the
// input layer's flight axes are left turning the player's ship toward its
// aim point.
#pragma once

struct Autopilot {
  static void Steer();
};
