// Model data: a model's mesh memblock with its vertex groups (vertices that
// share a position exactly, in order of first appearance), the base colour,
// the ".mesh" and ".vert" files of the development path, and the planet
// generator's preparation of a registered model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/face/Memblocks.h"
#include "game/assets/ModelData.h"
#include "game/world/procgen/Planets.h"
#include "scene3d/face/Objects.h"
#include "support/PackContent.h"
#include "support/AssetsFixture.h"

namespace {

using tyn_test::Bytes;
using tyn_test::TakeReports;

// One inner list for each distinct position, in order of first appearance, holding the indices of
// its vertices in ascending order.
typedef std::vector<std::vector<int32_t>> Groups;

Bytes MeshAt(const std::vector<Vector3>& positions) { return tyn_test::PointsMeshMemblock(positions); }

class ModelDataTest : public tyn_test::AssetsTest {
 protected:
  // An object made from a mesh memblock of the positions; its ID.
  static int32_t ObjectAt(uint32_t id, const std::vector<Vector3>& positions)
  {
    // Memblock 900 is made and deleted directly through TYN, without the registry's NextId and
    // GiveBack. The tests use the object after the memblock is gone, so the object has to hold the
    // mesh by itself.
    const Bytes mesh = MeshAt(positions);
    TYN::CreateMemblock(900, uint32_t(mesh.size()));
    std::memcpy(TYN::GetMemblockData(900), mesh.data(), mesh.size());
    TYN::CreateObjectFromMeshMemblock(id, 900);
    TYN::DeleteMemblock(900);
    return int32_t(id);
  }
};

TEST_F(ModelDataTest, GroupsTheVerticesOfOnePosition)
{
  // A NaN compares unequal to itself, so two vertices with the same NaN position have to land in
  // separate groups.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<Vector3> vertices;
    size_t positions;
    Groups groups;
  } cases[] = {
      {"vertices 0 and 3 at one place", {{1, 2, 3}, {0, 0, 1}, {0, 1, 0}, {1, 2, 3}}, 3, {{0, 3}, {1}, {2}}},
      {"exact equality only", {{0.5f, 0, 0}, {0.5000001f, 0, 0}, {0.5f, 0, 0}}, 2, {{0, 2}, {1}}},
      {"minus zero is zero", {{0, 0, 0}, {-0.0f, 0, -0.0f}, {1, 0, 0}}, 2, {{0, 1}, {2}}},
      {"a position holding no number equals nothing",
       {{nan, 0, 0}, {nan, 0, 0}, {1, 1, 1}},
       3,
       {{0}, {1}, {2}}},
      {"every vertex at one place", {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}}, 1, {{0, 1, 2, 3}}},
  };
  for (const auto& c : cases) {
    const int32_t object = ObjectAt(1, c.vertices);
    ModelData data;
    // The multiplier has to be set before FromObject, which paints the vertices: 10, 20, 30 times
    // 2 gives the 20, 40, 60 checked below.
    data.colourMultiplier = 2;
    data.FromObject(object, 10, 20, 30);
    EXPECT_EQ(data.objectId, 1);
    EXPECT_EQ(data.vertexCount, int32_t(c.vertices.size())) << c.what;
    EXPECT_EQ(data.indexCount, 0);
    EXPECT_EQ(data.attributeCount, 2);
    // Grouping works on the mesh that FromObject has fetched, so it comes second. It fills both
    // the distinct positions and the index lists.
    data.GroupVertices();
    EXPECT_EQ(data.positions.size(), c.positions) << c.what;
    EXPECT_EQ(data.groups, c.groups) << c.what;
    // Every vertex painted the base colour, doubled, with alpha 0.
    for (uint32_t v = 0; v < c.vertices.size(); ++v) {
      const uint32_t m = uint32_t(data.memblock);
      EXPECT_EQ(TYN::GetMeshMemblockVertexRed(m, v), 20);
      EXPECT_EQ(TYN::GetMeshMemblockVertexGreen(m, v), 40);
      EXPECT_EQ(TYN::GetMeshMemblockVertexBlue(m, v), 60);
      EXPECT_EQ(TYN::GetMeshMemblockVertexAlpha(m, v), 0);
    }
    // Each case makes its object under ID 1 again, so the ID has to be free before the next one.
    TYN::DeleteObject(1);
    for (const std::string& r : TakeReports()) ADD_FAILURE() << c.what << ": " << r;
  }
}

TEST_F(ModelDataTest, SavedFilesLoadBackTheSameGroupsAndMesh)
{
  ModelData data;
  data.FromObject(ObjectAt(1, {{1, 2, 3}, {0, 0, 1}, {0, 1, 0}, {1, 2, 3}}), 64, 64, 64);
  data.GroupVertices();
  data.Save("sphere");
  const Bytes mesh = tyn_test::ReadBytes(folders->writeDir + "sphere.mesh");
  EXPECT_EQ(mesh.size(), TYN::GetMemblockSize(uint32_t(data.memblock)));
  // The file is a run of 32-bit little-endian words: the group count 3, then each group as its
  // size and its indices, here 2: 0, 3, then 1: 1, then 1: 2.
  EXPECT_EQ(tyn_test::ReadBytes(folders->writeDir + "sphere.vert"),
            Bytes({3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
                   1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));

  // The "model" folder is the write folder when its alias has no folder.
  g_Game.SetAssetFolders();
  ModelData loaded;
  // The object ID and the base colour come from the arguments, not from the files; 7 and 1, 2, 3
  // differ from the saved model's values to show it.
  loaded.Load("sphere", 7, 1, 2, 3);
  EXPECT_EQ(loaded.objectId, 7);
  EXPECT_EQ(loaded.vertexCount, 4);
  EXPECT_EQ(loaded.groups, Groups({{0, 3}, {1}, {2}}));
  // The group file holds indices only, so the positions stay empty after a load.
  EXPECT_TRUE(loaded.positions.empty());
  EXPECT_EQ(loaded.baseColour[2], 3);
  const unsigned char* bytes = TYN::GetMemblockData(uint32_t(loaded.memblock));
  ASSERT_NE(bytes, nullptr);
  // The memblock matches the file byte for byte, so the base colour given to Load is not painted
  // into the vertices.
  EXPECT_EQ(Bytes(bytes, bytes + mesh.size()), mesh);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ModelDataTest, AGroupFileEndsWhereItsDataEnds)
{
  auto words = [](std::vector<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) tyn_test::Put32(out, v);
    return out;
  };
  // One sound mesh serves all the cases, so a report can only come from the group file.
  tyn_test::WriteBytes(folders->writeDir + "m.mesh", MeshAt({{0, 0, 0}}));
  const struct {
    const char* what;
    Bytes vert;
    // Only groups read in full are kept. With words 2, 1, 5, 1000, 1, 2 the first group is {5};
    // the second asks for 1000 indices where two remain, so it is dropped with one report. A size
    // of 0xFFFFFFFF is read as -1 and refused.
    Groups groups;
    size_t reports;
  } cases[] = {
      {"no groups", words({0}), {}, 0},
      {"two groups", words({2, 1, 5, 2, 6, 7}), {{5}, {6, 7}}, 0},
      {"a group count past the file", words({2000000000, 1, 5}), {{5}}, 1},
      {"a group longer than the file", words({2, 1, 5, 1000, 1, 2}), {{5}}, 1},
      {"a negative group size", words({1, 0xFFFFFFFFu}), {}, 1},
      {"a group count cut short", Bytes({1, 0}), {}, 1},
  };
  for (const auto& c : cases) {
    tyn_test::WriteBytes(folders->writeDir + "m.vert", c.vert);
    ModelData data;
    data.Load("m", 1, 0, 0, 0);
    EXPECT_EQ(data.groups, c.groups) << c.what;
    EXPECT_EQ(TakeReports().size(), c.reports) << c.what;
    // Load took this memblock from the registry, and the test returns it so that the cases do not
    // pile up.
    g_Assets.GiveBack(kIdMemblock, uint32_t(data.memblock));
  }
  // Without the file: the open reports it, and there are no groups.
  ModelData data;
  data.Load("gone", 1, 0, 0, 0);
  EXPECT_TRUE(data.groups.empty());
  EXPECT_FALSE(TakeReports().empty());
}

TEST_F(ModelDataTest, ThePlanetGeneratorPreparesTheSphere)
{
  g_Game.LoadMedia();
  // The registered sphere, loaded already.
  g_Assets.models.entries[4].id = ObjectAt(3, {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}});
  // The name leads to entry 4, whose ID is set, so the generator takes object 3 as it stands; this
  // test writes no pack to load from.
  g_Game.planets.AddModel("sphere", 64);
  ASSERT_EQ(g_Game.planets.models.size(), 1u);
  EXPECT_EQ(g_Game.planets.modelNames, std::vector<std::string>({"sphere"}));
  const ModelData& sphere = g_Game.planets.models[0];
  EXPECT_EQ(sphere.objectId, 3);
  EXPECT_EQ(sphere.groups, Groups({{0, 3}, {1}, {2}}));
  // The ceiling is 128 for a base of 64, while the vertices are painted with the plain 64.
  EXPECT_EQ(sphere.colourCeiling[0], 128);
  EXPECT_EQ(sphere.colourCeiling[2], 128);
  EXPECT_EQ(sphere.baseColour[1], 64);
  EXPECT_EQ(sphere.radiusFactor, 1.0f);
  EXPECT_EQ(TYN::GetObjectColorRed(3), 16);
  EXPECT_EQ(TYN::GetMeshMemblockVertexGreen(uint32_t(sphere.memblock), 2), 64);
  // The one memblock still out is the prepared sphere's mesh, which the generator's model keeps.
  EXPECT_EQ(g_Assets.liveMemblocks, 1);
}

}  // namespace
