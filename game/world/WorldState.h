// The game object's world record: the camera's world position, which every
// camera-relative conversion subtracts (the floating origin), the lighting
// switches and the traffic around the navigation points.
#pragma once

#include "game/world/TrafficSpawner.h"
#include "game/world/TwoPartScalar.h"

struct WorldState {
  BigPosition cameraWorldPos;   // at frame start the focus object's position
  bool shadowsEnabled = false;  // planets cast and receive shadows; nothing sets it
  bool sunLight = true;         // the sun light at start, else a grey ambient light
  TrafficSpawner traffic;
};

// The world record of the game object.
extern WorldState& g_WorldState;
