#include "game/world/procgen/Planets.h"

#include "game/assets/Assets.h"
#include "scene3d/face/Objects.h"

PlanetJob::PlanetJob()
    : texture(),
      started(false),
      shadeRow(0),
      baseColour{0, 0, 0},
      polarShade(0),
      capMode(0),
      capColour{0, 0, 0},
      textureColour{0, 0, 0},
      capSize(0),
      layers(),
      seed(0)
{
}

// Does nothing until the planet generator lands.
void PlanetJob::Start(int32_t seedValue) {}

// Does nothing until the planet generator lands.
void PlanetJob::ShadePoles() {}

// Picks 0 until the planet generator lands.
int32_t IntRange::Pick() const { return 0; }

// Finds nothing until the planet generator lands.
int32_t PlanetGenerator::IndexOfModel(std::string name) const { return -1; }

// Makes no image until the planet generator lands.
uint32_t MakeRingImage(int32_t seed) { return 0; }
void PlanetGenerator::AddModel(const std::string& name, int32_t grey)
{
  const int32_t object = g_Assets.GetModel(name);
  TYN::SetObjectColor(uint32_t(object), 16, 16, 16, 16);
  TYN::SetObjectColorEmissive(uint32_t(object), 0, 0, 0);
  ModelData data;
  for (int32_t& channel : data.colourCeiling) channel = 128;
  if (g_Assets.fromFiles) {
    data.Load(name, object, grey, grey, grey);
  } else {
    data.FromObject(object, grey, grey, grey);
    data.GroupVertices();
  }
  models.push_back(data);
  modelNames.push_back(name);
}
