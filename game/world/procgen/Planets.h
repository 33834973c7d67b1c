// The planet generator and its work records: one planet or moon at a time,
// painted into the shared "sphere" model's vertex colours layer by layer and
// given a surface texture built in bounded steps, when the player first comes
// near it. Its steps over the universe's bodies are defined with the solar
// system (world/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/assets/ModelData.h"
#include "game/world/procgen/TextureGenerator.h"

// A range of paint values; a disabled range always gives lo.
struct IntRange {
  // A random value from lo to hi when enabled and lo differs from hi, else lo.
  int32_t Pick() const;

  int32_t lo = 0;
  int32_t hi = 0;
  bool enabled = true;
};

// One feature layer of a planet's surface: spots or a band.
struct FeatureLayer {
  IntRange red;
  IntRange green;
  IntRange blue;
  int32_t count = 0;         // spots to paint (kind 1)
  int32_t kind = 0;          // 1 spots, 2 a band
  IntRange size;             // spot radius in hundredths
  float start = 0;           // band: lower Y
  float end = 0;             // band: upper Y
  float jitter = 0.000025f;  // band: per-group random displacement of the limits
  int32_t mode = 0;          // paint mode: 1 add, 2 blend
  float lastLo = 0;          // band: the last lower limit drawn
  float lastHi = 0;          // band: the last upper limit drawn
  int32_t tag = 0;           // a random value drawn for band layers; not read
};

struct PlanetJob {
  PlanetJob();

  // Seeds and sizes the texture.
  void Start(int32_t seedValue);
  // One row pair of polar shading.
  void ShadePoles();

  TextureGenerator texture;  // the surface texture being built
  bool started;              // the texture has been seeded
  int32_t shadeRow;          // rows done by the polar shading, 0 to 128
  int32_t baseColour[3];     // painted on the whole sphere first; tints the object
  int32_t polarShade;        // -1 darker, 0 none, 1 lighter toward the poles
  int32_t capMode;           // 0 no polar caps, else their paint mode
  int32_t capColour[3];
  int32_t textureColour[3];          // colour of the 8 x 8 seed grid of the texture
  float capSize;                     // hundredths of the sphere radius
  std::vector<FeatureLayer> layers;  // painted first to last
  int32_t seed;                      // the texture seed
};

struct PlanetGenerator {
  // One unit of work on the planet of navPoint; nothing while idle. Defined
  // with the solar system (world/), whose bodies and points it reads.
  void Step();
  // The index of the name in modelNames, or -1.
  int32_t IndexOfModel(std::string name) const;
  // Prepares a registered model for painting: its mesh and vertex groups
  // (from the model, or in the development mode from its files), with grey
  // as the base colour, appended to models under its name.
  void AddModel(const std::string& name, int32_t grey);
  // Back to idle, as the restart leaves it: no step, body, model or point,
  // and the job's texture emptied.
  void Reset();

  std::vector<ModelData> models;        // prepared models
  std::vector<std::string> modelNames;  // parallel to models
  int32_t step = 0;                     // current step 0 to 4
  int32_t bodyIndex = -1;               // body being generated
  int32_t modelIndex = -1;              // index of "sphere" in models
  PlanetJob job;
  int32_t layerProgress = 0;  // repetitions done of the current feature layer
  int32_t navIndex = -1;      // the navigation point being generated; -1 idle
};

// The side of a planet's surface texture.
constexpr int32_t kPlanetTextureSize = 1024;

// The ring texture of a ringed planet: grey stripes 1 to 4 columns wide on a
// generator of its own. Answers the image ID, 0 when the writer did not finish.
uint32_t MakeRingImage(int32_t seed);

// The game object's planet generation record.
struct GenerationState {
  PlanetGenerator planets;
};

// The planet generation record of the game object.
extern GenerationState& g_GenerationState;
