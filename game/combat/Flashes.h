// Flashes: camera-facing billboards of explosions, sparks and exhausts that
// fly along a direction, brighten for five steps and then fade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/MathTypes.h"

struct Flash {
  uint32_t objectId = 0;  // the billboard object
  Vector3 angles;         // direction of flight
  float speed = 0;        // distance per frame along it
  int32_t step = 0;       // frames lived
  int32_t life = 0;       // frames before fading starts
};

struct FlashList {
  // Adds a flash: an instance of the dust billboard at the point.
  void Spawn(float x, float y, float z, float angleX, float angleY, float angleZ, float flashSpeed,
             int32_t frames, float size);
  // The registry's next free object ID, found without probing the objects
  // of the live flashes one by one, and counted live as the registry counts.
  uint32_t NextObjectId();
  // Marks or clears a live flash's object ID in liveIds.
  void MarkLive(uint32_t id, bool live);

  std::vector<Flash> items;
  float flicker = 0;  // redrawn each update; the exhaust's size factor

  // The object IDs of the live flashes, one bit each. The flashes' own
  // operations keep it; a list whose length changed elsewhere (the restart
  // empties it) is marked again before the next ID is chosen.
  std::vector<uint64_t> liveIds;
  size_t liveIdCount = 0;
};

// A random turn of -60 to 60 degrees, in tenths, by which sparks scatter.
float SparkTurn();

struct ExplosionFlashes {
  // One frame of every flash, with the frame's floating-origin shift.
  static void Update(float dx, float dy, float dz);
};
