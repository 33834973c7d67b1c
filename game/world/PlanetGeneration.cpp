// The planet generator's work over the universe's bodies: the job of a body
// and the steps that paint and texture it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldState.h"
#include "game/world/procgen/Planets.h"
#include "render/face/Images.h"
#include "scene3d/face/Objects.h"

namespace {

IntRange Range(int32_t lo, int32_t hi) { return {lo, hi, true}; }
// A range switched off: it always gives 0.
IntRange Off() { return {0, 0, false}; }

// Builds a layer of kind 1, which PaintLayer works off one spot per call. Sizes are in hundredths:
// 2 to 20 here becomes 0.02 to 0.2 when painted.
FeatureLayer Spots(IntRange red, IntRange green, IntRange blue, int32_t count, int32_t sizeLo, int32_t sizeHi,
                   int32_t mode)
{
  FeatureLayer layer;
  layer.red = red;
  layer.green = green;
  layer.blue = blue;
  layer.count = count;
  layer.kind = 1;
  layer.size = Range(sizeLo, sizeHi);
  layer.mode = mode;
  return layer;
}

void Set3(int32_t* to, int32_t a, int32_t b, int32_t c)
{
  to[0] = a;
  to[1] = b;
  to[2] = c;
}

// Band layers tiling Y from -1 to 1 with gaps of up to 5 x gap; b7 draws
// each layer's colour around (32, 32, 128).
void AddBands(std::vector<FeatureLayer>& layers, const int32_t colour[3], const int32_t spread[3],
              int32_t maxWidth, float gap, bool b7)
{
  float y = -1.0f;
  do {
    int32_t c[3] = {colour[0], colour[1], colour[2]};
    if (b7) {
      // The first draw goes to blue and the third to red. Reordering them would change the planet
      // that a seed gives.
      const int32_t first = int32_t(TYN::RandomRange(0, 100));
      const int32_t second = int32_t(TYN::RandomRange(0, 100));
      const int32_t third = int32_t(TYN::RandomRange(0, 100));
      Set3(c, 32 + third, 32 + second, 128 + first);
    }
    const FeatureLayer layer = g_Universe.MakeBandLayer(c, spread, 2, maxWidth, y);
    // The two +1 cancel, leaving the band's height plus a random gap. From y = -1, a band of 0.05
    // and a draw of 3 with gap 0.01 put the next band at -0.92. The height is above zero for the
    // widths used here, so the loop ends.
    y = std::fabs((layer.end + 1) - (layer.start + 1)) + float(TYN::RandomRange(0, 5)) * gap + y;
    layers.push_back(layer);
  } while (y < 1.0f);
}

// The body colour tints the object by a quarter, within 8..16.
int32_t Tint(int32_t v) { return std::min(16, std::max(8, v / 4)); }

// Ends the texture's current stage.
void NextStage(TextureGenerator& t)
{
  // The position counters are shared by the stages, so each new stage must find them at zero.
  ++t.stage;
  t.progress = t.cursorX = t.cursorY = t.subPhase = 0;
}

// Step 1: one spot, or one band, of the first layer.
void PaintLayer(PlanetGenerator& gen, ModelData& model)
{
  // The layers form a queue worked from the front. Step 2 begins only on a call that finds it
  // empty, one call after the last layer is finished.
  std::vector<FeatureLayer>& layers = gen.job.layers;
  if (layers.empty()) {
    gen.step = 2;
    gen.layerProgress = 0;
    return;
  }
  FeatureLayer& layer = layers.front();
  model.paintMode = layer.mode;
  const int32_t groups = int32_t(model.groups.size());
  // The kind must be 1 or 2: for another value layerProgress would not move, and a layer with a
  // positive count would hold the queue for good.
  if (layer.kind == 1) {
    const int32_t centre = TYN::RandomRangeMT(0, groups - 1);
    const int32_t size = layer.size.Pick();
    const int32_t blue = layer.blue.Pick();
    const int32_t green = layer.green.Pick();
    const int32_t red = layer.red.Pick();
    model.PaintSpot(centre, red, green, blue, float(size) * 0.01f);
    ++gen.layerProgress;
  } else if (layer.kind == 2) {
    for (int32_t k = 0; k + 1 < groups; ++k) {
      // The height of the group's first vertex stands for the whole group.
      const float y =
          TYN::GetMeshMemblockVertexY(uint32_t(model.memblock), uint32_t(model.groups[size_t(k)][0]));
      // The edges are drawn anew for each group, which makes them ragged: with a jitter of 0.001
      // an edge shifts by up to 0.01 either way.
      layer.lastLo = (float(TYN::RandomRange(0, 20)) - 10) * layer.jitter + layer.start;
      if (y < layer.lastLo) continue;
      layer.lastHi = (float(TYN::RandomRange(0, 20)) - 10) * layer.jitter + layer.end;
      if (layer.lastHi < y) continue;
      const float t = 1 - std::fabs((layer.lastHi + 1) - (layer.lastLo + 1) - y);
      const int32_t blue = layer.blue.Pick();
      const int32_t green = layer.green.Pick();
      const int32_t red = layer.red.Pick();
      // Mode 1 adds to the colour already there, mode 2 mixes towards the new one at 0.3 of the
      // weight, and another mode paints nothing.
      if (layer.mode == 1) model.AddColour(k, red, green, blue, t);
      else if (layer.mode == 2) model.BlendColour(k, red, green, blue, t * 0.3f);
    }
    // A band is painted whole in one call, so its progress jumps to the count and the test below
    // retires it.
    gen.layerProgress = layer.count;
  }
  if (gen.layerProgress >= layer.count) {
    // This ends the life of the reference layer, so nothing may read it afterwards.
    layers.erase(layers.begin());
    gen.layerProgress = 0;
  }
}

// Step 3: the body's object, its ring and its scale.
void MakeBodyObject(PlanetGenerator& gen, ModelData& model, SolarBody& body)
{
  // A body made again lets its previous ring and texture go first.
  if (body.extra != 0 && TYN::GetObjectExists(body.extra)) g_Assets.GiveBack(kIdObject, body.extra);
  if (body.ringImage != 0 && TYN::GetImageExists(body.ringImage)) g_Assets.GiveBack(kIdImage, body.ringImage);
  if (body.image != 0 && TYN::GetImageExists(body.image)) g_Assets.GiveBack(kIdImage, body.image);
  // The zeros matter below: a body without a ring must reach the scaling step with extra at 0.
  body.extra = body.ringImage = body.image = 0;

  // A body made again keeps its object id, so an id held elsewhere still names its sphere.
  if (body.object == 0) body.object = uint32_t(g_Assets.NextId(kIdObject));
  else TYN::DeleteObject(body.object);
  model.MakeObject(body.object);
  const int32_t* c = gen.job.baseColour;
  // Tint keeps this faint: a channel of 128 gives 32 and is cut to 16, while -100 gives -25 and is
  // raised to 8.
  TYN::SetObjectColor(body.object, Tint(c[0]), Tint(c[1]), Tint(c[2]), 0);
  const bool shadows = g_WorldState.shadowsEnabled;
  if (body.hasRing) {
    body.extra = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(body.extra, 1.0f, 1.0f);
    TYN::SetObjectCollisionMode(body.extra, 0);
    TYN::SetObjectCullMode(body.extra, 2);
    TYN::SetObjectVisible(body.extra, 0);
    body.ringImage = MakeRingImage(body.seed);
    TYN::SetObjectImage(body.extra, body.ringImage, 0);
    TYN::SetObjectShader(body.extra, uint32_t(g_Assets.LoadShader("ring")));
    if (shadows) TYN::SetObjectReceiveShadowMode(body.extra, 1);
    TYN::SetObjectColor(body.extra, 128, 128, 160, 0);
    TYN::SetObjectTransparency(body.extra, 2);
    // The turn and the pivot fix come before the scaling at the end, which widens the ring along X
    // and Z and leaves Y at 1.
    TYN::RotateObjectLocalX(body.extra, 90);
    TYN::FixObjectPivot(body.extra);
  }
  const float s = body.ObjectScale();
  TYN::SetObjectScale(body.object, s, s, s);
  TYN::SetObjectShader(body.object, uint32_t(g_Assets.LoadShader("planet")));
  TYN::SetObjectCastShadowMode(body.object, shadows ? 1 : 0);
  TYN::SetObjectReceiveShadowMode(body.object, shadows ? 1 : 0);
  body.size = body.diameter;
  if (body.extra != 0) {
    // For a diameter of 116464 this gives about 3494, six times the sphere's scale of about 582.
    const float ring = body.diameter * 3 * 0.01f;
    TYN::SetObjectScale(body.extra, ring, 1, ring);
  }
  gen.step = 4;
}

}  // namespace

// Does one slice of work per call, so a planet takes many calls. The caller sets navIndex to a
// point in state 2 and fills the job first; a negative navIndex means there is nothing to do. A
// check that fails drops the planet through Reset.
void PlanetGenerator::Step()
{
  if (navIndex < 0) return;
  std::vector<NavPoint>& points = g_Universe.navPoints;
  // The point may have been unloaded or removed since it was handed over.
  if (size_t(navIndex) >= points.size() || points[size_t(navIndex)].state != 2) {
    Reset();
    return;
  }
  bodyIndex = points[size_t(navIndex)].bodyIndex;
  if (bodyIndex < 0 || size_t(bodyIndex) >= g_Universe.bodies.size()) {
    Reset();
    return;
  }
  // Taken afresh in each call, since a reference kept between calls would dangle if the table had
  // grown.
  SolarBody& body = g_Universe.bodies[size_t(bodyIndex)];
  if (step == 0) {
    modelIndex = IndexOfModel("sphere");
    if (modelIndex < 0) {
      TYN::ReportErrorText("Cannot generate a planet: there is no \"sphere\" model");
      Reset();
      return;
    }
  }
  // The model is looked up only in step 0, so later steps check the stored index again.
  if (modelIndex < 0 || size_t(modelIndex) >= models.size()) {
    Reset();
    return;
  }
  ModelData& model = models[size_t(modelIndex)];
  switch (step) {
    case 0:
      // Planets are painted on the same sphere model one after another, so the colours of the last
      // one must be covered first.
      for (int32_t i = 0; i < 3; ++i) model.baseColour[i] = job.baseColour[i];
      for (size_t k = 0; k < model.groups.size(); ++k) {
        model.SetGroupColour(int32_t(k), model.memblock, job.baseColour[0], job.baseColour[1],
                             job.baseColour[2], 0);
      }
      model.paintMode = 2;
      model.variation = 1;
      step = 1;
      break;
    case 1:
      PaintLayer(*this, model);
      break;
    case 2:
      if (job.capMode != 0) {
        model.paintMode = job.capMode;
        const int32_t* c = job.capColour;
        // The caps go on the groups nearest to the two ends of the Y axis. capSize is in
        // hundredths, so 20 paints a size of 0.2.
        model.PaintSpot(model.NearestGroup(0, -1, 0), c[0], c[1], c[2], job.capSize * 0.01f);
        model.PaintSpot(model.NearestGroup(0, 1, 0), c[0], c[1], c[2], job.capSize * 0.01f);
      }
      step = 3;
      break;
    case 3:
      MakeBodyObject(*this, model, body);
      break;
    case 4: {
      // The first call of this step only starts the texture; the stages run from the next call on.
      if (!job.started) {
        job.Start(body.seed);
        return;
      }
      TextureGenerator& t = job.texture;
      if (t.stage < t.stageCount) {
        if (t.stage == 0) {
          if (t.Refine(t, t.amplitude)) {
            // The amplitude halves each time Refine reports true, for example 16, 8, 4, 2, and
            // then stays at 2. The stage ends once the height has reached the texture size.
            if (t.amplitude > 2) t.amplitude /= 2;
            if (t.height >= kPlanetTextureSize) NextStage(t);
          }
        } else if (t.stage == 1) {
          job.ShadePoles();
          // With a polarShade of 0 the stage is over after a single call.
          if (job.shadeRow >= 128 || job.polarShade == 0) NextStage(t);
        } else {
          // The id is taken once and kept in t, because the writing may need several calls to
          // finish.
          if (t.memblock == 0) t.memblock = uint32_t(g_Assets.NextId(kIdMemblock));
          if (WriteImageMemblock(t, t.memblock)) NextStage(t);
        }
        // step stays at 4 until the last stage has ended.
        return;
      }
      body.image = uint32_t(g_Assets.NextId(kIdImage));
      // Needs the memblock id held in t, so it must come before the reset.
      MakeImageFromMemblock(t.memblock, body.image);
      t.Reset();
      {
        // The next planet's texture is made in this one's storage.
        PlanetJob next;
        // t lives inside job, so its storage must be taken over before the assignment below
        // replaces job. The fresh job also has started unset for the next planet.
        next.texture.TakeStorage(t);
        job = std::move(next);
      }
      TYN::SetObjectImage(body.object, body.image, 0);
      step = 0;
      // State 3 marks the point as loaded, and the negative navIndex frees the generator for
      // another one.
      points[size_t(navIndex)].state = 3;
      navIndex = -1;
      break;
    }
    default:
      break;
  }
}

// Clears the optional parts of the job before checking the index, so a bad index leaves no layers
// or caps behind. baseColour is not cleared and keeps its old value unless a case below sets it.
void SolarSystem::PreparePlanetJob(int32_t b)
{
  PlanetJob& job = g_GenerationState.planets.job;
  job.polarShade = 0;
  job.capMode = 0;
  job.capSize = 10.0f;
  job.layers.clear();
  Set3(job.textureColour, 0, 0, 0);
  if (b < 0 || size_t(b) >= bodies.size()) return;
  const SolarBody& body = bodies[size_t(b)];
  // Widening before abs keeps the lowest int32 value from overflowing.
  const unsigned int s = unsigned(std::abs(int64_t(body.seed)));
  // Both generators are seeded because both are used: the bands draw from the first, and the spot
  // centres in PaintLayer from the second.
  TYN::SetRandomSeed(s);
  TYN::SetRandomSeedMT(s);
  std::vector<FeatureLayer>& layers = job.layers;
  // Surface is the tens digit and palette the ones: surface 1 with palette 3 gives 13. A pair
  // without a case leaves the layers empty.
  const int32_t kind = body.surface * 10 + body.palette;
  switch (kind) {
    case 11:
      Set3(job.baseColour, 128, 128, 128);
      job.polarShade = -1;
      Set3(job.textureColour, 0, -100, -100);
      layers.push_back(Spots(Range(-1000, 100), Off(), Off(), 60, 2, 20, 1));
      break;
    case 12:
      Set3(job.baseColour, 128, 32, 32);
      job.polarShade = 1;
      Set3(job.capColour, 255, 255, 255);
      Set3(job.textureColour, 255, 255, 255);
      layers.push_back(Spots(Range(-100, 0), Range(0, 0), Range(0, 0), 100, 10, 50, 2));
      break;
    case 13:
      Set3(job.baseColour, 8, 8, 128);
      job.polarShade = 1;
      job.capMode = 1;
      Set3(job.capColour, 64, 64, 64);
      job.capSize = 20;
      Set3(job.textureColour, 5, 5, 5);
      // Layers are painted in the order they are added: 100 spots in mode 2, then 100 in mode 1
      // over them, so 200 calls of Step.
      layers.push_back(Spots(Range(0, 16), Range(48, 96), Range(0, 0), 100, 6, 50, 2));
      layers.push_back(Spots(Range(-25, 25), Range(-25, 25), Range(-25, 25), 100, 10, 20, 1));
      break;
    case 14:
      Set3(job.baseColour, 128, 64, 0);
      job.polarShade = 1;
      job.capMode = 1;
      Set3(job.capColour, 32, 32, 32);
      job.capSize = 10;
      Set3(job.textureColour, -50, -50, -50);
      layers.push_back(Spots(Range(90, 150), Range(32, 64), Off(), 100, 5, 35, 2));
      break;
    case 15:
      Set3(job.baseColour, 128, 128, 0);
      job.polarShade = -1;
      Set3(job.textureColour, -1000, 0, -1000);
      layers.push_back(Spots(Range(100, 150), Range(80, 128), Off(), 100, 5, 35, 2));
      break;
    case 26: {
      Set3(job.baseColour, 128, 64, 0);
      job.polarShade = -1;
      Set3(job.textureColour, -50, -1000, -50);
      const int32_t colour[3] = {128, 64, 0}, spread[3] = {100, 100, 1};
      AddBands(layers, colour, spread, 5, 0.001f, false);
      // Added after the bands so that the spots lie on top of them.
      layers.push_back(Spots(Range(100, 150), Range(32, 64), Range(-10, 10), 50, 5, 35, 2));
      break;
    }
    case 27: {
      Set3(job.baseColour, 32, 32, 128);
      job.polarShade = -1;
      Set3(job.textureColour, -1000, -100, -50);
      // With the last argument true, AddBands draws a colour for each band in place of this one;
      // the spread still applies.
      const int32_t colour[3] = {32, 32, 128}, spread[3] = {5, 5, 5};
      AddBands(layers, colour, spread, 10, 0.01f, true);
      break;
    }
    case 28: {
      Set3(job.baseColour, 128, -100, 64);
      job.polarShade = -1;
      Set3(job.textureColour, 80, -10, -1000);
      const int32_t colour[3] = {1, -100, 1}, spread[3] = {5, 5, 5};
      AddBands(layers, colour, spread, 10, 0.01f, false);
      break;
    }
    default:
      break;
  }
}

// The random draws run in a fixed order (height, tag, pick, shift), and a seed gives the same
// bands only while that order stands.
FeatureLayer SolarSystem::MakeBandLayer(const int32_t colour[3], const int32_t spread[3], int32_t mode,
                                        int32_t maxWidth, float startY)
{
  FeatureLayer layer;
  // The height is n hundredths. The max keeps a negative width from turning into a huge unsigned
  // number.
  const int32_t n = int32_t(TYN::RandomRange(1, unsigned(std::max(maxWidth, 0))));
  layer.kind = 2;
  layer.mode = mode;
  layer.start = startY;
  layer.end = float(n) * 0.01f + startY;
  layer.tag = int32_t(TYN::Random());
  layer.red.enabled = layer.green.enabled = layer.blue.enabled = false;
  // Mode 1 adds to the colour underneath, so its ranges centre on 0 instead of on the colour.
  const int32_t base[3] = {mode == 1 ? 0 : colour[0], mode == 1 ? 0 : colour[1], mode == 1 ? 0 : colour[2]};
  IntRange* channels[3] = {&layer.red, &layer.green, &layer.blue};
  const int32_t pick = int32_t(TYN::RandomRange(0, 5));
  // A pick of 1 to 3 sets one channel and leaves the others switched off, giving 0. With colour
  // (128, 64, 0), pick 2 and a shift of 30, green is fixed at 94. Other picks use all three
  // channels, each within d of its base.
  if (pick >= 1 && pick <= 3) {
    const int32_t c = pick - 1;
    const int32_t u = spread[c] < 0 ? 0 : int32_t(TYN::RandomRange(0, unsigned(spread[c])));
    *channels[c] = {base[c] + u, base[c] + u, true};
  } else {
    const int32_t d = mode == 1 ? 5 : 1;
    for (int32_t c = 0; c < 3; ++c) *channels[c] = {base[c] - d, base[c] + d, true};
  }
  return layer;
}
