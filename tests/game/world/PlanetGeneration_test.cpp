// The planet generator over the universe's bodies: the jobs of the palettes,
// the band layers, the stages of one planet call by call on a small sphere
// with a fixed seed, the ring of a ringed planet, a body made twice, a
// planet textured in the storage of the one before, and a point that goes
// away while its planet is being made.
#include <cmath>
#include <cstring>

#include "core/io/Memblock.h"
#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "render/ImageCommands.h"
#include "support/AllocationWatch.h"
#include "support/MeshMemblocks.h"
#include "support/SpaceTest.h"

namespace {

using tyn_test::AssetSpaceTest;

constexpr int32_t kEarth = 3, kJupiter = 10, kSaturn = 16;
// The navigation points of the build: Sol, Mercury, Venus, Earth, Mars,
// Jupiter, Saturn.
constexpr int32_t kEarthNavPoint = 3, kSaturnPoint = 6;

class PlanetGenerationTest : public AssetSpaceTest {
 protected:
  void SetUp() override
  {
    AssetSpaceTest::SetUp();
    for (const char* name : {"planet", "ring"}) RegisterPlainShader(name);
    // A small sphere of 26 vertices in 10 groups: the poles, and rings of
    // four at -45, 0 and 45 degrees, each with a seam vertex.
    std::vector<Vector3> positions;
    for (int la = -90; la <= 90; la += 45) {
      for (int lo = 0; lo < 5; ++lo) {
        const bool pole = la == -90 || la == 90;
        const double a = la * 3.14159265358979 / 180, b = (lo % 4) * 3.14159265358979 / 2;
        const float r = pole ? 0.0f : float(std::cos(a));
        const float y = pole ? (la > 0 ? 1.0f : -1.0f) : float(std::sin(a));
        positions.push_back(Vector3(float(std::cos(b)) * r, y, float(std::sin(b)) * r));
      }
    }
    tyn_test::Bytes mesh;
    tyn_test::PutHeader(mesh, uint32_t(positions.size()), 0, 2, 16, 52, 0);
    tyn_test::PutDescriptor(mesh, 0, 3, "position", 12);
    tyn_test::PutDescriptor(mesh, 1, 4, "color", 8, 1);
    for (const Vector3& p : positions) {
      tyn_test::PutFloat(mesh, p.x);
      tyn_test::PutFloat(mesh, p.y);
      tyn_test::PutFloat(mesh, p.z);
      mesh.insert(mesh.end(), {0, 0, 0, 0});
    }
    const uint32_t memblock = 900;
    TYN::CreateMemblock(memblock, uint32_t(mesh.size()));
    std::memcpy(TYN::GetMemblockData(memblock), mesh.data(), mesh.size());
    const int32_t object = g_Assets.NextId(kIdObject);
    TYN::CreateObjectFromMeshMemblock(uint32_t(object), memblock);
    TYN::DeleteMemblock(memblock);
    Register(g_Assets.models, "sphere", object);
    g_GenerationState.planets.AddModel("sphere", 64);
    g_Universe.Build(11, 9e6f);
  }

  void TearDown() override
  {
    if (tyn_test::HaveDisplay()) {
      while (cMemblock* m = TYN::g_Memblocks.GetFirst()) TYN::DeleteMemblock(m->m_iID);
    }
    AssetSpaceTest::TearDown();
  }

  static PlanetGenerator& Planets() { return g_GenerationState.planets; }
  static ModelData& Sphere() { return Planets().models[0]; }

  // Hands the body of point n to the generator, as the universe update does.
  static void Begin(int32_t n)
  {
    g_Universe.navPoints[size_t(n)].state = 2;
    Planets().navIndex = n;
    g_Universe.PreparePlanetJob(g_Universe.navPoints[size_t(n)].bodyIndex);
  }

  static std::vector<int> Colour(int32_t group)
  {
    const uint32_t m = uint32_t(Sphere().memblock);
    const uint32_t v = uint32_t(Sphere().groups[size_t(group)][0]);
    return {TYN::GetMeshMemblockVertexRed(m, v), TYN::GetMeshMemblockVertexGreen(m, v),
            TYN::GetMeshMemblockVertexBlue(m, v)};
  }
};

TEST_F(PlanetGenerationTest, EachPaletteHasItsJob)
{
  const struct {
    int32_t body;
    int32_t base[3];
    int32_t polarShade, capMode, capSize;
    int32_t texture[3];
    std::vector<int32_t> spotCounts;  // of the spot layers, in order
  } cases[] = {
      {1, {128, 128, 128}, -1, 0, 10, {0, -100, -100}, {60}},        // Mercury, 1 1
      {2, {128, 128, 0}, -1, 0, 10, {-1000, 0, -1000}, {100}},       // Venus, 1 5
      {kEarth, {8, 8, 128}, 1, 1, 20, {5, 5, 5}, {100, 100}},        // 1 3
      {7, {128, 64, 0}, 1, 1, 10, {-50, -50, -50}, {100}},           // Mars, 1 4
      {12, {128, 32, 32}, 1, 0, 10, {255, 255, 255}, {100}},         // Europa, 1 2
      {kJupiter, {128, 64, 0}, -1, 0, 10, {-50, -1000, -50}, {50}},  // 2 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(g_Universe.bodies[size_t(c.body)].name);
    g_Universe.PreparePlanetJob(c.body);
    const PlanetJob& job = Planets().job;
    EXPECT_EQ(std::vector<int32_t>(job.baseColour, job.baseColour + 3),
              std::vector<int32_t>(c.base, c.base + 3));
    EXPECT_EQ(job.polarShade, c.polarShade);
    EXPECT_EQ(job.capMode, c.capMode);
    EXPECT_EQ(job.capSize, float(c.capSize));
    EXPECT_EQ(std::vector<int32_t>(job.textureColour, job.textureColour + 3),
              std::vector<int32_t>(c.texture, c.texture + 3));
    std::vector<int32_t> spots;
    for (const FeatureLayer& layer : job.layers) {
      if (layer.kind == 1) spots.push_back(layer.count);
    }
    EXPECT_EQ(spots, c.spotCounts);
  }
  // Mercury's spot layer changes red alone: green and blue are switched off.
  g_Universe.PreparePlanetJob(1);
  EXPECT_FALSE(Planets().job.layers[0].green.enabled);
  EXPECT_EQ(Planets().job.layers[0].size.lo, 2);
  EXPECT_EQ(Planets().job.layers[0].size.hi, 20);
}

TEST_F(PlanetGenerationTest, BandsTileTheSphereFromPoleToPole)
{
  g_Universe.PreparePlanetJob(kJupiter);
  const std::vector<FeatureLayer>& layers = Planets().job.layers;
  ASSERT_GT(layers.size(), 30u);
  EXPECT_EQ(layers.back().kind, 1);
  EXPECT_FLOAT_EQ(layers[0].start, -1.0f);
  for (size_t i = 0; i + 1 < layers.size(); ++i) {
    const FeatureLayer& band = layers[i];
    ASSERT_EQ(band.kind, 2) << i;
    EXPECT_EQ(band.mode, 2);
    const float width = band.end - band.start;
    EXPECT_GE(width, 0.0099f) << i;
    EXPECT_LE(width, 0.0501f) << i;
    if (i + 2 < layers.size()) {
      const float gap = layers[i + 1].start - band.end;
      EXPECT_GE(gap, -0.0001f) << i;
      EXPECT_LE(gap, 0.0051f) << i;
    } else {
      EXPECT_LT(band.start, 1.0f);
      EXPECT_GE(band.end + 0.0051f, 1.0f);
    }
  }

  // A band layer of mode 2 around its colour: one channel lifted by up to
  // the spread, or all three within 1.
  const int32_t colour[3] = {32, 32, 128}, spread[3] = {5, 5, 5};
  TYN::SetRandomSeed(4);
  for (int n = 0; n < 40; ++n) {
    const FeatureLayer band = g_Universe.MakeBandLayer(colour, spread, 2, 10, 0.25f);
    EXPECT_EQ(band.start, 0.25f);
    const IntRange* channels[3] = {&band.red, &band.green, &band.blue};
    int enabled = 0;
    for (int c = 0; c < 3; ++c) {
      if (!channels[c]->enabled) continue;
      ++enabled;
      EXPECT_GE(channels[c]->lo, colour[c] - 1);
      EXPECT_LE(channels[c]->hi, colour[c] + 5);
    }
    EXPECT_TRUE(enabled == 1 || enabled == 3);
  }
}

TEST_F(PlanetGenerationTest, EarthIsMadeStageByStage)
{
  Begin(kEarthNavPoint);
  SolarBody& earth = g_Universe.bodies[kEarth];
  // Step 0: the base colour on every group.
  Planets().Step();
  EXPECT_EQ(Planets().step, 1);
  EXPECT_EQ(Colour(4), std::vector<int>({8, 8, 128}));
  // Step 1: one call per spot of the two layers, and one to find none left.
  int spotCalls = 0;
  while (Planets().step == 1) {
    Planets().Step();
    ++spotCalls;
  }
  EXPECT_EQ(spotCalls, 201);
  EXPECT_NE(Colour(4), std::vector<int>({8, 8, 128}));
  // Step 2: the caps of mode 1 add 64 at the poles (the south pole, the
  // first group, with weight 1).
  const std::vector<int> south = Colour(0);
  Planets().Step();
  EXPECT_EQ(Planets().step, 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Colour(0)[size_t(c)], std::min(128, south[size_t(c)] + 64));
  // Step 3: the object, tinted (8, 8, 16), scaled by the radius in far units.
  Planets().Step();
  EXPECT_EQ(Planets().step, 4);
  ASSERT_NE(earth.object, 0u);
  EXPECT_EQ(TYN::GetObjectColorRed(earth.object), 8);
  EXPECT_EQ(Object(earth.object)->GetBlue(), 16);
  EXPECT_FLOAT_EQ(Object(earth.object)->GetLocalScale().x, 63.71f);
  EXPECT_EQ(earth.extra, 0u);
  EXPECT_EQ(earth.size, 12742.0f);

  // Step 4: the texture from (5, 5, 5) at 8 x 8, seven levels with the
  // amplitudes halving, the poles lightened, written in 21 calls.
  Planets().Step();
  const TextureGenerator& t = Planets().job.texture;
  ASSERT_TRUE(Planets().job.started);
  EXPECT_EQ(t.width, 8);
  EXPECT_EQ(t.cells[0].red, 5);
  std::vector<std::pair<int32_t, int32_t>> levels;
  int32_t height = t.height, amplitude = t.amplitude;
  int shading = 0, writing = 0;
  for (int call = 0; call < 5000 && Planets().navIndex >= 0; ++call) {
    const int32_t stage = t.stage;
    Planets().Step();
    if (Planets().navIndex < 0) break;
    if (stage == 0 && t.height != height && t.height != 0) {
      levels.push_back({t.height, amplitude});
      height = t.height;
    }
    amplitude = t.amplitude;
    if (stage == 1) {
      ++shading;
      if (shading == 1) EXPECT_GT(t.GetCell(0, 0).red, t.GetCell(0, 512).red + 400);
    }
    if (stage == 2) ++writing;
  }
  EXPECT_EQ(levels, (std::vector<std::pair<int32_t, int32_t>>(
                        {{16, 255}, {32, 127}, {64, 63}, {128, 31}, {256, 15}, {512, 7}, {1024, 3}})));
  EXPECT_EQ(shading, 128);
  EXPECT_EQ(writing, 21);
  // Done: the image on the object, the point loaded, the generator idle.
  EXPECT_EQ(Planets().navIndex, -1);
  EXPECT_EQ(Planets().step, 0);
  EXPECT_EQ(g_Universe.navPoints[kEarthNavPoint].state, 3);
  ASSERT_NE(earth.image, 0u);
  ASSERT_NE(TYN::GetImagePtr(earth.image), nullptr);
  EXPECT_EQ(TYN::GetImagePtr(earth.image)->GetWidth(), 1024);
  EXPECT_EQ(g_Assets.liveMemblocks, 1);  // the sphere's alone
  EXPECT_TRUE(Planets().job.layers.empty());
  EXPECT_FALSE(Planets().job.started);
  ExpectNoReports();
}

TEST_F(PlanetGenerationTest, SaturnGetsItsRingAndABodyMadeAgainLeaksNothing)
{
  SolarBody& saturn = g_Universe.bodies[kSaturn];
  const auto make = [&] {
    Begin(kSaturnPoint);
    while (Planets().navIndex >= 0) Planets().Step();
  };
  make();
  ASSERT_NE(saturn.extra, 0u);
  ASSERT_NE(saturn.ringImage, 0u);
  EXPECT_EQ(TYN::GetImagePtr(saturn.ringImage)->GetWidth(), 64);
  EXPECT_FLOAT_EQ(Object(saturn.extra)->GetLocalScale().x, 116464 * 0.03f);
  EXPECT_FLOAT_EQ(Object(saturn.extra)->GetLocalScale().y, 1.0f);
  EXPECT_EQ(Object(saturn.extra)->GetBlue(), 160);
  const int32_t images = g_Assets.liveImages, objects = g_Assets.liveObjects;
  const size_t engineObjects = ObjectCount();
  make();
  EXPECT_EQ(g_Assets.liveImages, images);
  EXPECT_EQ(g_Assets.liveObjects, objects);
  EXPECT_EQ(ObjectCount(), engineObjects);
  ExpectNoReports();
}

TEST_F(PlanetGenerationTest, APlanetAfterAnotherIsTexturedInItsStorage)
{
  // A playing frame runs one planet step: the texture's steps of the
  // planet after the first refill the grids and the image memblock of the
  // one before, with no new large block.
  for (int planet = 0; planet < 2; ++planet) {
    Begin(kEarthNavPoint);
    while (Planets().step < 4 || !Planets().job.started) Planets().Step();
    const TextureGenerator& t = Planets().job.texture;
    tyn_test::WatchAllocations(planet == 1);
    while (t.stage < t.stageCount) Planets().Step();
    tyn_test::WatchAllocations(false);
    while (Planets().navIndex >= 0) Planets().Step();
  }
  EXPECT_LT(tyn_test::LargestAllocation(), size_t(64) << 10);
  ASSERT_NE(g_Universe.bodies[kEarth].image, 0u);
  EXPECT_EQ(TYN::GetImagePtr(g_Universe.bodies[kEarth].image)->GetWidth(), 1024);
  ExpectNoReports();
}

TEST_F(PlanetGenerationTest, APointThatGoesAwayReleasesTheGenerator)
{
  const struct {
    const char* what;
    void (*leave)();
  } cases[] = {
      {"unloaded", [] { g_Universe.navPoints[kEarthNavPoint].Unload(kEarthNavPoint); }},
      {"to be removed", [] { g_Universe.navPoints[kEarthNavPoint].state = 4; }},
      {"removed", [] { g_Universe.navPoints.resize(kEarthNavPoint); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(kEarthNavPoint);
    for (int n = 0; n < 300 && Planets().step < 4; ++n) Planets().Step();
    ASSERT_EQ(Planets().step, 4);
    const std::vector<NavPoint> kept = g_Universe.navPoints;
    c.leave();
    Planets().Step();
    EXPECT_EQ(Planets().navIndex, -1);
    EXPECT_EQ(Planets().step, 0);
    EXPECT_FALSE(Planets().job.started);
    if (size_t(kEarthNavPoint) < g_Universe.navPoints.size())
      EXPECT_NE(g_Universe.navPoints[kEarthNavPoint].state, 3);
    g_Universe.navPoints = kept;
  }
  ExpectNoReports();
}

}  // namespace
