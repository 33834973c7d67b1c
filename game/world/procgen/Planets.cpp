/*
 * Prepares what a planet is made from: models ready for painting, the start grid of a surface
 * texture, its polar shading and the ring image. Start() must run before ShadePoles(), which
 * changes the texture's cells in place, one row pair per call. Start() and MakeRingImage() both
 * reseed the shared random streams, so their results follow from the seed alone.
 */
#include "game/world/procgen/Planets.h"

#include <cstdlib>

#include "core/base/MathCommands.h"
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

void PlanetJob::Start(int32_t seedValue)
{
  seed = seedValue;
  texture.stageCount = 3;
  const unsigned int s = unsigned(std::abs(int64_t(seedValue)));
  TYN::SetRandomSeed(s);
  TYN::SetRandomSeedMT(s);
  // Reset() empties the grids and sets the stage to 0, so it has to come before the sizing and the
  // stage change below.
  texture.Reset();
  if (textureColour[0] == 0 && textureColour[1] == 0 && textureColour[2] == 0) {
    // A black texture: nothing to refine, straight on to the polar shading.
    texture.Resize(kPlanetTextureSize, kPlanetTextureSize);
    texture.stage = 1;
  } else {
    texture.Resize(8, 8);
    // Seven doublings take this grid from 8 to the full 1024.
    for (TextureCell& cell : texture.cells) cell = {textureColour[0], textureColour[1], textureColour[2]};
  }
  texture.amplitude = 255;
  started = true;
}

void PlanetJob::ShadePoles()
{
  // shadeRow does not advance in this case, so a caller must not wait for it to reach its end.
  if (polarShade == 0) return;
  // The change fades away from the pole: for polarShade 1 it is 512 at row 0, 4 at row 127 and 0
  // at row 128. Sums may leave 0 to 255, as WriteImageMemblock() clamps them.
  const int32_t add = (128 - shadeRow) * polarShade * 4;
  const int32_t rows[2] = {shadeRow, texture.height - shadeRow - 1};
  for (int32_t r : rows) {
    if (r < 0 || r >= texture.height) continue;
    TextureCell* row = texture.cells.data() + size_t(r) * size_t(texture.width);
    for (int32_t x = 0; x < texture.width; ++x) {
      row[x].red += add;
      row[x].green += add;
      row[x].blue += add;
    }
  }
  ++shadeRow;
}

int32_t IntRange::Pick() const { return enabled && lo != hi ? TYN::RandomRangeMT(lo, hi) : lo; }

int32_t PlanetGenerator::IndexOfModel(std::string name) const { return IndexOfString(modelNames, name); }

// The prepared models and their names are kept, so they need not be built again.
void PlanetGenerator::Reset()
{
  step = 0;
  bodyIndex = -1;
  modelIndex = -1;
  navIndex = -1;
  layerProgress = 0;
  job.texture.Reset();
  job.started = false;
  job.shadeRow = 0;
  job.seed = 0;
}

uint32_t MakeRingImage(int32_t seed)
{
  TextureGenerator rings;
  rings.Resize(64, 64);
  const unsigned int s = unsigned(std::abs(int64_t(seed)));
  TYN::SetRandomSeed(s);
  TYN::SetRandomSeedMT(s);
  int32_t grey = int32_t(TYN::RandomRange(128, 255));
  int32_t width = int32_t(TYN::RandomRange(1, 4));
  int32_t k = 0;
  for (int32_t x = 0; x < 64; ++x) {
    ++k;
    const TextureCell colour = {grey, grey, grey};
    // The colour was taken before this redraw, so a stripe's last column keeps its grey: at width
    // 3 the new grey begins with the fourth column.
    if (k >= width) {
      k = 0;
      width = int32_t(TYN::RandomRange(1, 4));
      grey = int32_t(TYN::RandomRange(128, 255));
    }
    for (int32_t y = 0; y < 64; ++y) rings.cells[size_t(x + 64 * y)] = colour;
  }
  uint32_t memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  // The writer is called just once, so all 4096 cells must fit into one budget. On success
  // MakeImageFromMemblock() gives the memblock back instead.
  if (!WriteImageMemblock(rings, memblock)) {
    g_Assets.GiveBack(kIdMemblock, memblock);
    return 0;
  }
  const uint32_t image = uint32_t(g_Assets.NextId(kIdImage));
  MakeImageFromMemblock(memblock, image);
  return image;
}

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
  // Both lists grow together, as an index found in modelNames is used for models. Growing may move
  // the models, so references into the list do not outlast this call.
  models.push_back(data);
  modelNames.push_back(name);
}
