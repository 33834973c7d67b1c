// The planet generator and its work record: one planet or moon at a time,
// generated in bounded steps when the player first comes near it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/assets/ModelData.h"

struct PlanetJob {
  PlanetJob();

  bool started;      // the texture has been seeded
  int32_t shadeRow;  // rows done by the polar shading
  int32_t baseColour[3];
  int32_t polarShade;  // -1 darker, 0 none, 1 lighter toward the poles
  int32_t capMode;     // 0 no polar caps, else their paint mode
  int32_t capColour[3];
  int32_t textureColour[3];
  float capSize;  // hundredths of the sphere radius
  int32_t seed;   // the texture seed
};

struct PlanetGenerator {
  // Prepares a registered model for painting: its mesh and vertex groups
  // (from the model, or in the development mode from its files), with grey
  // as the base colour, appended to models under its name.
  void AddModel(const std::string& name, int32_t grey);

  std::vector<ModelData> models;
  std::vector<std::string> modelNames;  // parallel to models
  int32_t step = 0;
  int32_t bodyIndex = -1;
  int32_t modelIndex = -1;
  PlanetJob job;
  int32_t layerProgress = 0;
  int32_t navIndex = -1;  // the navigation point being generated; -1 idle
};

// The game object's planet generation record.
struct GenerationState {
  PlanetGenerator planets;
};

// The planet generation record of the game object.
extern GenerationState& g_GenerationState;
