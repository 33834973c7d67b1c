// The ship AI: once per frame for every ship the player does not pilot it
// steers the target, now and then gives the ship a random order, executes
// its first order, avoids the nearest obstacle and turns toward the aim.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"

struct ShipAI {
  // The AI step of entity index.
  static void Think(int32_t index);
  // One step of the entity's first order.
  static void ExecuteOrder(int32_t index);
  // True when the avoidance aim point is to be used.
  static bool PlanAvoidance(int32_t index, float closing);
  // Sets an evasion waypoint when a better heading exists.
  static bool TryEvade(Vector3 aimAngles, float gap);
};
