// The universe: the solar bodies, their navigation points, the sky and the
// traffic around the navigation points.
#pragma once

#include <cstdint>

struct SolarSystem {
  uint32_t starfield = 0;  // the skybox object
  bool skyReady = false;   // the sky texture is generated
  uint32_t skyImage = 0;
  int32_t skyStarCount = 1000;
};

// Spawns traffic ships around a navigation point; inactive at start.
struct TrafficSpawner {};

// The universe (a program-wide object, app/ProgramObjects.cpp).
extern SolarSystem g_Universe;
