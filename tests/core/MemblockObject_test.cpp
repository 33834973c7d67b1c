// Objects and mesh memblocks: an object's mesh written to a memblock and
// read back into a new object draws the same pixels, a memblock changed
// through the vertex accessors draws its change, and the two commands'
// refusals.
#include "scene3d/Scene3DGL.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "render/ImageCommands.h"
#include "support/MeshMemblocks.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::Bytes;
using tyn_test::TakeReports;
typedef std::vector<std::string> Reports;

class MemblockObject : public tyn_test::Scene3DGLTest {
 protected:
  void SetUp() override
  {
    tyn_test::CaptureReports(true);
    Scene3DGLTest::SetUp();
    TakeReports();
  }
  void TearDown() override
  {
    tyn_test::CaptureReports(false);
    TYN::DeleteObject(0);
    Scene3DGLTest::TearDown();
    TYN::DeleteImage(5);
    for (cMemblock* m = TYN::g_Memblocks.GetFirst(); m; m = TYN::g_Memblocks.GetNext()) {
      TYN::DeleteMemblock(m->m_iID);
    }
  }

  // The whole view after one draw of the objects on black.
  Bytes Draw()
  {
    Clear();
    TYN::g_ObjectMgr.DrawAll();
    unsigned char* data = nullptr;
    const uint32_t size = target_->GetPixelData(&data);
    Bytes pixels(data, data + size);
    delete[] data;
    return pixels;
  }

  // A lit, textured box turned to show three faces.
  static void Place(unsigned int id)
  {
    TYN::SetObjectRotation(id, 30, 45, 0);
    TYN::SetObjectImage(id, 5, 0);
  }
};

TEST_F(MemblockObject, AMeshThroughAMemblockDrawsTheSamePixels)
{
  // An 8 x 8 texture of its own coordinates, from an image memblock.
  Bytes image;
  tyn_test::PutHeader(image, 8, 8, 32, 0, 0, 0);
  image.resize(12);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      image.insert(image.end(), {(unsigned char)(32 * x), (unsigned char)(32 * y), 200, 255});
  TYN::CreateMemblock(1, unsigned(image.size()));
  std::copy(image.begin(), image.end(), TYN::g_Memblocks.GetItem(1)->m_pData);
  TYN::CreateImageFromMemblock(5, 1);

  TYN::CreateObjectBox(1, 16, 16, 16);
  Place(1);
  const Bytes original = Draw();
  ASSERT_GT(std::count_if(original.begin(), original.end(), [](unsigned char c) { return c > 0; }), 1000);

  TYN::CreateMemblockFromObjectMesh(2, 1, 1);
  TYN::DeleteObject(1);
  TYN::CreateObjectFromMeshMemblock(3, 2);
  EXPECT_TRUE(TakeReports().empty());
  ASSERT_EQ(TYN::GetObjectExists(3), 1);
  Place(3);
  EXPECT_EQ(Draw(), original);

  // The memblock keeps the mesh: with every vertex's uv moved to the middle
  // of the texture's first texel and no lighting, every pixel the box covers
  // takes that texel's colour (the first row's or the last's, as the
  // texture is turned).
  const int vertices = TYN::GetMemblockInt(2, 0);
  for (int v = 0; v < vertices; ++v) TYN::SetMeshMemblockVertexUV(2, unsigned(v), 1 / 16.0f, 1 / 16.0f);
  TYN::CreateObjectFromMeshMemblock(0, 2);
  EXPECT_TRUE(TakeReports().empty());
  TYN::DeleteObject(3);
  Place(0);
  TYN::SetObjectLightMode(0, 0);
  const Bytes flat = Draw();
  const Bytes texel(flat.begin() + 32 * 64 * 4 + 32 * 4, flat.begin() + 32 * 64 * 4 + 32 * 4 + 3);
  EXPECT_TRUE(texel == (Bytes{0, 0, 200}) || texel == (Bytes{0, 224, 200})) << int(texel[1]);
  int mismatches = 0;
  for (size_t i = 0; i < flat.size(); i += 4) {
    const bool covered = original[i] || original[i + 1] || original[i + 2];
    mismatches +=
        Bytes(flat.begin() + long(i), flat.begin() + long(i) + 3) != (covered ? texel : Bytes{0, 0, 0});
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(MemblockObject, TheConversionsReportWhatStopsThem)
{
  TYN::CreateObjectBox(1, 2, 2, 2);
  TYN::CreateMemblock(7, 4);
  TakeReports();
  struct Case {
    const char* name;
    std::function<void()> command;
    Reports reports;
  } const cases[] = {
      {"memblock ID 0",
       [] { TYN::CreateMemblockFromObjectMesh(0, 1, 1); },
       {"Failed to create memblock, ID must be greater than 0"}},
      {"memblock in use",
       [] { TYN::CreateMemblockFromObjectMesh(7, 1, 1); },
       {"Failed to create memblock 7 from object 1, memblock already exists"}},
      {"no object",
       [] { TYN::CreateMemblockFromObjectMesh(8, 9, 1); },
       {"Failed to create mesh memblock from object 9, object does not exist"}},
      {"mesh 0",
       [] { TYN::CreateMemblockFromObjectMesh(8, 1, 0); },
       {"Failed to create memblock from object 1 mesh 0 - mesh index is out of range"}},
      {"mesh 2 of 1",
       [] { TYN::CreateMemblockFromObjectMesh(8, 1, 2); },
       {"Failed to create memblock from object 1 mesh 2 - mesh index is out of range"}},
      {"object in use",
       [] { TYN::CreateObjectFromMeshMemblock(1, 7); },
       {"Failed to create object 1 from mesh memblock - object ID already exists"}},
      {"no memblock",
       [] { TYN::CreateObjectFromMeshMemblock(4, 9); },
       {"Failed to create object 4 from memblock 9, memblock does not exist"}},
  };
  for (const Case& c : cases) {
    c.command();
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
  }
  EXPECT_EQ(TYN::GetMemblockExists(8), 0);
  EXPECT_EQ(TYN::GetMemblockSize(7), 4u);
  EXPECT_EQ(TYN::GetObjectExists(4), 0);

  // A memblock the mesh refuses still makes the object, with an empty mesh
  // that gives no collision triangles.
  TYN::CreateObjectFromMeshMemblock(5, 7);
  EXPECT_EQ(
      TakeReports(),
      (Reports{
          "Failed to set mesh from memblock data, memblock is too small for the data it claims to contain",
          "No vertex position attribute found to build collision data"}));
  ASSERT_EQ(TYN::GetObjectExists(5), 1);
  const TYN::cObject3D* object = TYN::g_Objects3D.GetItem(5);
  ASSERT_EQ(object->GetMeshCount(), 1u);
  EXPECT_EQ(object->GetMesh(0)->GetAttribCount(), 0u);
  TYN::g_ObjectMgr.DrawAll();
}

}  // namespace
