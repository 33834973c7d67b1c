// The AI's weapons: an AI ship fires at a hostile target within its mounts'
// aiming cones.
#pragma once

#include <cstdint>

struct NavTarget;
struct SpaceObject;

struct Weapons {
  // Lets an AI ship fire at its target.
  static void FireAtTarget(int32_t index);
  // The entity a target names: its index, or for a navigation point the
  // object spawned there; -1 for none.
  static int32_t TargetEntity(const NavTarget& target);
  // The entity under the index; null when there is no such record.
  static SpaceObject* Entity(int32_t index);
};
