// The planet generator's records: the paint ranges, the surface texture's
// start and polar shading, the ring texture, and the painter on the vertex
// groups of a small sphere (add, blend, nearest group, spots).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/world/procgen/Planets.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "support/AssetsFixture.h"
#include "support/MeshMemblocks.h"

namespace {

using tyn_test::Bytes;

TEST(PlanetJob, RangesPickWithinThemselvesOrTheirLowEnd)
{
  TYN::SetRandomSeedMT(3);
  const struct {
    IntRange range;
    int32_t lo, hi;
  } cases[] = {
      {{-1000, 100, true}, -1000, 100},
      {{7, 7, true}, 7, 7},
      {{-25, 25, false}, -25, -25},
      {{0, 0, false}, 0, 0},
  };
  for (const auto& c : cases) {
    std::set<int32_t> seen;
    for (int n = 0; n < 200; ++n) {
      const int32_t v = c.range.Pick();
      EXPECT_GE(v, c.lo);
      EXPECT_LE(v, c.hi);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size() > 1, c.lo != c.hi) << c.range.lo << ".." << c.range.hi;
  }
}

TEST(PlanetJob, StartSeedsTheGridOrGoesStraightToShading)
{
  PlanetJob job;
  job.textureColour[0] = job.textureColour[1] = job.textureColour[2] = 5;
  job.Start(-42);
  EXPECT_TRUE(job.started);
  EXPECT_EQ(job.seed, -42);
  EXPECT_EQ(job.texture.stageCount, 3);
  EXPECT_EQ(job.texture.stage, 0);
  EXPECT_EQ(job.texture.width, 8);
  EXPECT_EQ(job.texture.height, 8);
  EXPECT_EQ(job.texture.amplitude, 255);
  for (const TextureCell& c : job.texture.cells)
    EXPECT_EQ(c.red + c.green * 1000 + c.blue * 1000000, 5005005);

  // A black texture needs no refining.
  PlanetJob black;
  black.Start(9);
  EXPECT_EQ(black.texture.stage, 1);
  EXPECT_EQ(black.texture.width, 1024);
  EXPECT_EQ(black.texture.cells.size(), 1024u * 1024);
  EXPECT_EQ(black.texture.cells[5000].green, 0);
}

TEST(PlanetJob, PolesAreShadedRowPairByRowPair)
{
  PlanetJob job;
  job.texture.Resize(2, 256);
  job.polarShade = 1;
  job.ShadePoles();
  EXPECT_EQ(job.shadeRow, 1);
  // Row 0 and row 255 by 128 x 4; the rows between untouched.
  EXPECT_EQ(job.texture.GetCell(1, 0).red, 512);
  EXPECT_EQ(job.texture.GetCell(0, 255).blue, 512);
  EXPECT_EQ(job.texture.GetCell(0, 1).green, 0);
  while (job.shadeRow < 128) job.ShadePoles();
  EXPECT_EQ(job.texture.GetCell(0, 127).red, 4);
  EXPECT_EQ(job.texture.GetCell(0, 128).red, 4);
  EXPECT_EQ(job.texture.GetCell(0, 64).red, 256);

  PlanetJob darker;
  darker.texture.Resize(1, 256);
  darker.polarShade = -1;
  darker.ShadePoles();
  EXPECT_EQ(darker.texture.GetCell(0, 0).red, -512);

  PlanetJob none;
  none.texture.Resize(1, 256);
  none.ShadePoles();
  EXPECT_EQ(none.shadeRow, 0);
  EXPECT_EQ(none.texture.GetCell(0, 0).red, 0);
}

class PlanetPainting : public tyn_test::AssetsTest {
 protected:
  // A small sphere: rings at -90, -45, 0, 45 and 90 degrees of latitude,
  // each of five vertices at 0, 90, 180, 270 and again 0 degrees of
  // longitude (the seam); the poles and the seam share positions. 14 groups,
  // the south pole first, the north pole last.
  void SetUp() override
  {
    tyn_test::AssetsTest::SetUp();
    const float lat[5] = {-90, -45, 0, 45, 90};
    std::vector<Vector3> positions;
    for (float la : lat) {
      for (int lo = 0; lo < 5; ++lo) {
        const double a = la * 3.14159265358979 / 180, b = (lo % 4) * 3.14159265358979 / 2;
        const bool pole = std::fabs(la) == 90;
        const float y = pole ? (la > 0 ? 1.0f : -1.0f) : float(std::sin(a));
        const float r = pole ? 0.0f : float(std::cos(a));
        positions.push_back(Vector3(float(std::cos(b)) * r, y, float(std::sin(b)) * r));
      }
    }
    Bytes mesh;
    tyn_test::PutHeader(mesh, uint32_t(positions.size()), 0, 2, 16, 52, 0);
    tyn_test::PutDescriptor(mesh, 0, 3, "position", 12);
    tyn_test::PutDescriptor(mesh, 1, 4, "color", 8, 1);
    for (const Vector3& p : positions) {
      tyn_test::PutFloat(mesh, p.x);
      tyn_test::PutFloat(mesh, p.y);
      tyn_test::PutFloat(mesh, p.z);
      mesh.insert(mesh.end(), {0, 0, 0, 0});
    }
    TYN::CreateMemblock(900, uint32_t(mesh.size()));
    std::memcpy(TYN::GetMemblockData(900), mesh.data(), mesh.size());
    TYN::CreateObjectFromMeshMemblock(3, 900);
    TYN::DeleteMemblock(900);
    for (int32_t& c : sphere.colourCeiling) c = 128;
    sphere.FromObject(3, 64, 64, 64);
    sphere.GroupVertices();
  }

  std::vector<int> Colour(int32_t group) const
  {
    const uint32_t m = uint32_t(sphere.memblock);
    const uint32_t v = uint32_t(sphere.groups[size_t(group)].back());
    return {TYN::GetMeshMemblockVertexRed(m, v), TYN::GetMeshMemblockVertexGreen(m, v),
            TYN::GetMeshMemblockVertexBlue(m, v), TYN::GetMeshMemblockVertexAlpha(m, v)};
  }

  ModelData sphere;
};

TEST_F(PlanetPainting, AddAndBlendPaintWholeGroupsUpToTheCeiling)
{
  ASSERT_EQ(sphere.groups.size(), 14u);
  ASSERT_EQ(sphere.groups[0].size(), 5u);
  // Add: 64 + ceil(5), 64 + ceil(-2.5), min(128, 64 + 150); alpha kept.
  sphere.AddColour(0, 10, -5, 300, 0.5f);
  EXPECT_EQ(Colour(0), std::vector<int>({69, 62, 128, 0}));
  EXPECT_EQ(Colour(1), std::vector<int>({64, 64, 64, 0}));
  // Blend all the way to red: (255, 0, 0) under the ceiling.
  sphere.BlendColour(1, 255, 0, 0, 1.0f);
  EXPECT_EQ(Colour(1), std::vector<int>({128, 0, 0, 0}));
  // Halfway from that red to green is yellow, hue 60.
  sphere.BlendColour(1, 0, 255, 0, 0.5f);
  EXPECT_EQ(Colour(1), std::vector<int>({128, 128, 0, 0}));
}

TEST_F(PlanetPainting, TheNearestGroupIsFoundWithinRange)
{
  EXPECT_EQ(sphere.NearestGroup(0, -1, 0), 0);
  EXPECT_EQ(sphere.NearestGroup(0, 1, 0), 13);
  EXPECT_EQ(sphere.NearestGroup(0, 0.1f, 1), 6);  // the equator at 90 degrees
  EXPECT_EQ(sphere.NearestGroup(5000, 0, 0), -1);
}

TEST_F(PlanetPainting, ASpotFadesWithDistanceAndItsCentreWraps)
{
  sphere.paintMode = 1;
  // Radius 0.8 around the north pole: the pole +40; the ring at 45 degrees
  // lies 0.765 away, weight 1 - 7.654 / 8, +ceil(1.73) = 2; the equator
  // lies outside.
  sphere.PaintSpot(13, 40, 0, 0, 0.8f);
  EXPECT_EQ(Colour(13)[0], 104);
  for (int32_t g = 9; g <= 12; ++g) EXPECT_EQ(Colour(g)[0], 66) << g;
  for (int32_t g = 0; g <= 8; ++g) EXPECT_EQ(Colour(g)[0], 64) << g;
  EXPECT_EQ(Colour(13)[1], 64);

  // Centres wrap around the group count: -1 is the north pole, 14 the south.
  sphere.PaintSpot(-1, 0, 10, 0, 0.1f);
  EXPECT_EQ(Colour(13)[1], 74);
  sphere.PaintSpot(14, 0, 0, 10, 0.1f);
  EXPECT_EQ(Colour(0)[2], 74);
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

TEST_F(PlanetPainting, ASpotOnAModelWithoutGroupsIsRefused)
{
  ModelData empty;
  empty.paintMode = 1;
  empty.PaintSpot(3, 10, 10, 10, 0.5f);
  EXPECT_EQ(tyn_test::TakeReports().size(), 1u);
}

TEST_F(PlanetPainting, TheRingImageIsStripesOfGrey)
{
  const uint32_t image = MakeRingImage(-77);
  ASSERT_NE(image, 0u);
  cImage* made = TYN::GetImagePtr(image);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetWidth(), 64);
  EXPECT_EQ(made->GetWrapU(), 0u);
  EXPECT_EQ(g_Assets.liveMemblocks, 1);  // the sphere's alone
  unsigned char* pixels = nullptr;
  ASSERT_EQ(made->GetPixelData(&pixels), 64u * 64 * 4);
  // Every column one grey of 128..255, the same in every row; runs of 1 to
  // 4 columns (a longer run is two runs that drew the same grey, rare).
  std::vector<int> column(64);
  for (int x = 0; x < 64; ++x) {
    column[size_t(x)] = pixels[4 * x];
    EXPECT_GE(column[size_t(x)], 128);
    for (int y = 0; y < 64; ++y) {
      const unsigned char* p = pixels + 4 * (x + 64 * y);
      EXPECT_EQ(p[0], column[size_t(x)]);
      EXPECT_EQ(p[1], p[0]);
      EXPECT_EQ(p[2], p[0]);
      EXPECT_EQ(p[3], 255);
    }
  }
  int runs = 1;
  for (int x = 1; x < 64; ++x) runs += column[size_t(x)] != column[size_t(x - 1)];
  EXPECT_GE(runs, 16);
  delete[] pixels;

  // The same seed, the same rings.
  const uint32_t again = MakeRingImage(77);
  unsigned char* second = nullptr;
  ASSERT_EQ(TYN::GetImagePtr(again)->GetPixelData(&second), 64u * 64 * 4);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(second[4 * x], column[size_t(x)]);
  delete[] second;
}

}  // namespace
