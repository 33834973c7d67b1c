// The planet painter's colouring of vertex groups: spots whose weight falls
// off with the distance (through the game's square root), adding and
// blending colours under the ceiling, the nearest group, and the object made
// from the painted mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "core/face/Memblocks.h"
#include "game/assets/ModelData.h"
#include "scene3d/face/Objects.h"
#include "support/AssetsFixture.h"
#include "support/MeshMemblocks.h"

namespace {

using tyn_test::TakeReports;

constexpr uint32_t kMesh = 5;

struct PaintColour {
  int red, green, blue, alpha;
  bool operator==(const PaintColour& o) const
  {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

void PrintTo(const PaintColour& c, std::ostream* os)
{
  *os << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

class ModelPaint : public tyn_test::AssetsTest {
 protected:
  // Model data over a mesh memblock of the positions, grouped, every vertex
  // black with alpha 0.
  static ModelData Over(const std::vector<Vector3>& positions)
  {
    const tyn_test::Bytes mesh = tyn_test::PointsMeshMemblock(positions);
    TYN::CreateMemblock(kMesh, uint32_t(mesh.size()));
    std::memcpy(TYN::GetMemblockData(kMesh), mesh.data(), mesh.size());
    ModelData data;
    data.memblock = int32_t(kMesh);
    data.vertexCount = int32_t(positions.size());
    data.GroupVertices();
    return data;
  }

  static PaintColour ColourOf(uint32_t vertex)
  {
    return {TYN::GetMeshMemblockVertexRed(kMesh, vertex), TYN::GetMeshMemblockVertexGreen(kMesh, vertex),
            TYN::GetMeshMemblockVertexBlue(kMesh, vertex), TYN::GetMeshMemblockVertexAlpha(kMesh, vertex)};
  }
  static std::vector<int> Reds(uint32_t vertices)
  {
    std::vector<int> reds;
    for (uint32_t v = 0; v < vertices; ++v) reds.push_back(TYN::GetMeshMemblockVertexRed(kMesh, v));
    return reds;
  }
};

TEST_F(ModelPaint, ASpotFallsOffWithTheDistanceOfEachGroup)
{
  // Five groups along x at 10 times 0, 0.5, 1, 2 and 4 units from the
  // centre group, the first twice; a spot of size 0.2 reaches 2 units. The
  // game's square root of 0.25, 1 and 4 lies 0.17% short (0.4991536,
  // 0.9983071, 1.9966143), so the weights are 1, 0.7504232, 0.5008464 and
  // 0.0016929, and a red of 40 adds their multiples rounded up: 40, 31, 21
  // and 1. The last group lies outside.
  const std::vector<Vector3> positions = {{0, 0, 0},    {0.05f, 0, 0}, {0.1f, 0, 0},
                                          {0.2f, 0, 0}, {0.4f, 0, 0},  {0, 0, 0}};
  const std::vector<int> painted = {40, 31, 21, 1, 0, 40};
  const struct {
    const char* what;
    int32_t centre, red, mode, multiplier;
    float size, radiusFactor;
    std::vector<int> reds;
  } cases[] = {
      {"adding", 0, 40, 1, 0, 0.2f, 1.0f, painted},
      {"the centre wraps upward", 5, 40, 1, 0, 0.2f, 1.0f, painted},
      {"the centre wraps downward", -5, 40, 1, 0, 0.2f, 1.0f, painted},
      {"the colour multiplied", 0, 20, 1, 2, 0.2f, 1.0f, painted},
      {"the radius factor", 0, 40, 1, 0, 0.4f, 0.5f, painted},
      {"a mode that paints nothing", 0, 40, 0, 0, 0.2f, 1.0f, {0, 0, 0, 0, 0, 0}},
      {"the centre group alone", 0, 40, 1, 0, 0.01f, 1.0f, {40, 0, 0, 0, 0, 40}},
  };
  for (const auto& c : cases) {
    ModelData data = Over(positions);
    ASSERT_EQ(data.groups.size(), 5u);
    data.paintMode = c.mode;
    data.colourMultiplier = c.multiplier;
    data.radiusFactor = c.radiusFactor;
    data.PaintSpot(c.centre, c.red, 0, 0, c.size);
    EXPECT_EQ(Reds(6), c.reds) << c.what;
    EXPECT_EQ(ColourOf(1), (PaintColour{c.reds[1], 0, 0, 0})) << c.what;
    TYN::DeleteMemblock(kMesh);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ModelPaint, AVariedSpotDrawsAWiderRadiusForEachGroup)
{
  // 2.5 units out: beyond a radius of 2, within the drawn 2.8 to 3.2.
  ModelData data = Over({{0, 0, 0}, {0.25f, 0, 0}});
  data.paintMode = 1;
  data.PaintSpot(0, 40, 0, 0, 0.2f);
  EXPECT_EQ(Reds(2), std::vector<int>({40, 0}));
  data.variation = 1;
  data.PaintSpot(0, 40, 0, 0, 0.2f);
  EXPECT_EQ(TYN::GetMeshMemblockVertexRed(kMesh, 0), 80);
  EXPECT_GT(TYN::GetMeshMemblockVertexRed(kMesh, 1), 0);
}

TEST_F(ModelPaint, AddingAndBlendingKeepUnderTheCeiling)
{
  const struct {
    const char* what;
    bool blend;
    PaintColour before;
    int red, green, blue;
    float weight;
    int ceiling;
    PaintColour after;
  } cases[] = {
      // Products rounded up (1.5 to 2, -2.5 to -2), held to the ceiling,
      // the alpha kept.
      {"adding", false, {100, 50, 0, 7}, 3, -5, 300, 0.5f, 128, {102, 48, 128, 7}},
      {"adding below zero clamps", false, {10, 10, 10, 7}, -100, 0, 0, 1.0f, 255, {0, 10, 10, 7}},
      // Red (hue 0) half way to blue (hue 240) is green (hue 120).
      {"blending", true, {255, 0, 0, 7}, 0, 0, 255, 0.5f, 255, {0, 255, 0, 0}},
      {"blending under the ceiling", true, {255, 0, 0, 7}, 0, 0, 255, 0.5f, 128, {0, 128, 0, 0}},
      // A negative weight takes the hue below 0, held at 0.
      {"blending past the hues", true, {255, 0, 0, 7}, 0, 0, 255, -1.0f, 255, {255, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ModelData data = Over({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    for (int& channel : data.colourCeiling) channel = c.ceiling;
    data.SetGroupColour(0, int32_t(kMesh), c.before.red, c.before.green, c.before.blue, c.before.alpha);
    if (c.blend) {
      data.BlendColour(0, c.red, c.green, c.blue, c.weight);
    } else {
      data.AddColour(0, c.red, c.green, c.blue, c.weight);
    }
    EXPECT_EQ(ColourOf(0), c.after) << c.what;
    EXPECT_EQ(ColourOf(2), c.after) << c.what;
    EXPECT_EQ(ColourOf(1), (PaintColour{0, 0, 0, 0})) << c.what;
    TYN::DeleteMemblock(kMesh);
  }
}

TEST_F(ModelPaint, TheNearestGroupIsTheFirstOfTheNearest)
{
  ModelData data = Over({{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}});
  const struct {
    Vector3 point;
    int32_t group;
  } cases[] = {
      {{0, -1, 0}, 1},    {{0, 1, 0}, 0}, {{0.9f, 0.1f, 0}, 2}, {{0, 0, 0}, 0},  // all three equally near
      {{2000, 0, 0}, -1},                                                        // none nearer than 999
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data.NearestGroup(c.point.x, c.point.y, c.point.z), c.group)
        << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
  // No groups: no nearest, and a spot paints nothing.
  ModelData none;
  EXPECT_EQ(none.NearestGroup(0, 0, 0), -1);
  none.PaintSpot(3, 10, 10, 10, 1.0f);
}

TEST_F(ModelPaint, AFarVertexIsNeitherInASpotNorTheNearest)
{
  // The square of a distance of 1e30 (times 10) overflows to infinity, and
  // the game's root of infinity is -inf: such a group is outside every
  // spot, and no spot's weight becomes infinite (a blend of it was NaN). Red
  // at full strength on black adds or blends to red; the other group keeps
  // its colour and alpha.
  const std::vector<Vector3> positions = {{0, 0, 0}, {1e30f, 0, 0}};
  const PaintColour kept = {10, 20, 30, 7};
  for (int32_t mode : {1, 2}) {
    for (int32_t centre : {0, 1}) {
      ModelData data = Over(positions);
      ASSERT_EQ(data.groups.size(), 2u);
      data.paintMode = mode;
      data.SetGroupColour(1 - centre, int32_t(kMesh), kept.red, kept.green, kept.blue, kept.alpha);
      data.PaintSpot(centre, 255, 0, 0, 1e30f);
      EXPECT_EQ(ColourOf(uint32_t(centre)), (PaintColour{255, 0, 0, 0}))
          << "mode " << mode << ", centre " << centre;
      EXPECT_EQ(ColourOf(uint32_t(1 - centre)), kept) << "mode " << mode << ", centre " << centre;
      TYN::DeleteMemblock(kMesh);
    }
  }
  ModelData data = Over(positions);
  const struct {
    Vector3 point;
    int32_t group;
  } cases[] = {{{0, 0, 0}, 0}, {{5, 0, 0}, 0}, {{1e30f, 0, 0}, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(data.NearestGroup(c.point.x, c.point.y, c.point.z), c.group) << c.point.x;
  TYN::DeleteMemblock(kMesh);

  // A weight that is not finite paints nothing.
  const float inf = std::numeric_limits<float>::infinity();
  for (float weight : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    ModelData one = Over({{0, 0, 0}});
    one.SetGroupColour(0, int32_t(kMesh), kept.red, kept.green, kept.blue, kept.alpha);
    one.AddColour(0, 255, 0, 0, weight);
    one.BlendColour(0, 255, 0, 0, weight);
    EXPECT_EQ(ColourOf(0), kept) << weight;
    TYN::DeleteMemblock(kMesh);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ModelPaint, TheObjectIsAHiddenDimCopyOfTheMesh)
{
  ModelData data = Over({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  data.MakeObject(4);
  ASSERT_EQ(TYN::GetObjectExists(4), 1);
  EXPECT_EQ(TYN::GetObjectColorRed(4), 16);
  EXPECT_EQ(TYN::GetObjectColorBlue(4), 16);
  EXPECT_EQ(TYN::GetObjectAlpha(4), 0);
  EXPECT_FLOAT_EQ(TYN::GetObjectSizeMaxX(4), 1);
  TYN::cObject3D* object = TYN::g_Objects3D.GetItem(4);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetFlags() & (TYN::cMeshOwner::kVisible | TYN::cObject3D::kCollision), 0u);
}

}  // namespace
