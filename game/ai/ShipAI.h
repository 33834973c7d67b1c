// The ship AI: once per frame for every ship the player does not pilot it
// steers the target, now and then gives the ship a random order, executes
// its first order, avoids the nearest obstacle and turns toward the aim.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"

// The order types.
enum ShipOrderType : int32_t {
  kOrderThrottle = 1,  // set the throttle to param
  kOrderWander = 2,    // a random waypoint 1000 to 2000 away
  kOrderScanAll = 3,   // the nearest alive entity of any relation
  kOrderScanNeutral = 4,
  kOrderScanFriendly = 5,
  kOrderScanHostile = 6,
  kOrderScanNavPoints = 7,  // the nearest navigation point within its scan range
  kOrderNextTarget = 8,     // the next target within 1100
  kOrderPreviousTarget = 9,
};

struct ShipAI {
  // The AI step of entity index.
  static void Think(int32_t index);
  // One step of the entity's first order.
  static void ExecuteOrder(int32_t index);
  // True when the avoidance aim point is to be used.
  static bool PlanAvoidance(int32_t index, float closing);
  // Sets an evasion waypoint for entity index when a better heading than the
  // aim angles exists.
  static bool TryEvade(int32_t index, Vector3 aimAngles, float gap);
};
