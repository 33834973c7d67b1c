// Model files through the import library with the engine's file callbacks:
// small PLY, binary glTF and material-using OBJ files written by the tests
// load as meshes with their vertex counts, scale and texture names, and
// draw; the callbacks themselves over cFile.
#include <assimp/cfileio.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Scene3DGL.h"
#include "scene3d/ModelFiles.h"
#include "support/TempFolders.h"

namespace {

using TYN::cObject3D;

// A binary glTF file of one triangle: the header, a JSON chunk and a
// binary chunk of three positions and three 16-bit indices.
std::string TriangleGlb()
{
  const float positions[9] = {-3, -3, 0, 3, -3, 0, 0, 3, 0};
  const uint16_t indices[4] = {0, 1, 2, 0};  // the last one pads
  std::string bin(reinterpret_cast<const char*>(positions), sizeof(positions));
  bin.append(reinterpret_cast<const char*>(indices), sizeof(indices));
  std::string json =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"tri","mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
      R"("buffers":[{"byteLength":44}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)"
      R"({"buffer":0,"byteOffset":36,"byteLength":6}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-3,-3,0],)"
      R"("max":[3,3,0]},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
  while (json.size() % 4) json += ' ';
  auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const std::string chunks = word((uint32_t)json.size()) + "JSON" + json + word((uint32_t)bin.size()) +
                             std::string("BIN\0", 4) + bin;
  return "glTF" + word(2) + word(uint32_t(12 + chunks.size())) + chunks;
}

class ModelImportTest : public tyn_test::Scene3DGLTest {
 protected:
  void Write(const std::string& name, const std::string& bytes)
  {
    std::ofstream(folders_.readDir + name, std::ios::binary) << bytes;
  }
  cObject3D* Load(unsigned int id, const std::string& name, float height = 0)
  {
    TYN::ReportWarning(cString("-"));
    TYN::LoadObject(id, name.c_str(), height);
    return TYN::g_Objects3D.GetItem(id);
  }

  tyn_test::TempFolders folders_;
};

TEST_F(ModelImportTest, APlyFileLoadsItsVerticesWithColoursAndDraws)
{
  Write("quad.ply", R"(ply
format ascii 1.0
element vertex 4
property float x
property float y
property float z
property uchar red
property uchar green
property uchar blue
element face 2
property list uchar int vertex_indices
end_header
-2 -2 0 0 255 0
-2 2 0 0 255 0
2 -2 0 0 255 0
2 2 0 0 255 0
3 0 1 2
3 2 1 3
)");
  // The import reads through the engine's folders and "raw:" paths alike.
  for (const std::string& name : {std::string("quad.ply"), "raw:" + folders_.readDir + "quad.ply"}) {
    SCOPED_TRACE(name);
    cObject3D* object = Load(3, name);
    ASSERT_TRUE(object);
    EXPECT_EQ("-", tyn_test::LastError());
    ASSERT_EQ(1u, object->GetMeshCount());
    const cMesh* mesh = object->GetMesh(0);
    EXPECT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ(6u, mesh->GetIndexCount());
    EXPECT_EQ(1, mesh->HasNormals());  // made by the import
    EXPECT_EQ(1, mesh->HasVertColors());
    EXPECT_FLOAT_EQ(2, TYN::GetObjectSizeMaxY(3));
    TYN::SetObjectLightMode(3, 0);
    TYN::SetObjectCullMode(3, 0);
    Clear();
    TYN::DrawObject(3);
    ExpectPixel(32, 32, {0, 255, 0});
    ExpectPixel(2, 2, {0, 0, 0});
    TYN::DeleteObject(3);
  }
}

TEST_F(ModelImportTest, TheExtensionInAnyCaseChoosesTheReader)
{
  // Each reader tells a missing file its own way.
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"gone.OBJ", "Failed to load object \"gone.OBJ\", file not found"},
      {"gone.Tyo", "Failed to load object \"gone.Tyo\", file not found"},
      {"gone.v2/obj", "Failed to load object \"gone.v2/obj\" - "},  // the last dot's
      {"gone", "Failed to load object \"gone\" - "},
  };
  unsigned int id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(id++, c.name);
    EXPECT_EQ(c.message, tyn_test::LastError().substr(0, c.message.size()));
  }

  // An OBJ file in capitals is read by the engine's reader: a quad of four
  // distinct vertex tokens, z turned round.
  Write("quad.OBJ", "v -2 -2 1\nv -2 2 1\nv 2 2 1\nv 2 -2 1\nf 1 2 3 4\n");
  cObject3D* object = Load(10, "quad.OBJ");
  ASSERT_TRUE(object);
  EXPECT_EQ("-", tyn_test::LastError());
  ASSERT_EQ(1u, object->GetMeshCount());
  EXPECT_EQ(4u, object->GetMesh(0)->GetVertexCount());
  EXPECT_EQ(6u, object->GetMesh(0)->GetIndexCount());
  EXPECT_FLOAT_EQ(-1, object->GetMesh(0)->GetBounds().maxz);
  EXPECT_TRUE(object->GetCollisionTree());
  TYN::SetObjectLightMode(10, 0);
  TYN::SetObjectCullMode(10, 0);
  Clear();
  TYN::DrawObject(10);
  ExpectPixel(32, 32, {255, 255, 255});
  ExpectPixel(2, 2, {0, 0, 0});

  // An empty OBJ file leaves the object as it was.
  Write("empty.obj", "");
  object->LoadObject("empty.obj", 0);
  EXPECT_EQ("Failed to load object \"empty.obj\", file contains no data", tyn_test::LastError());
  EXPECT_EQ(1u, object->GetMeshCount());
}

TEST_F(ModelImportTest, ABinaryFormatIsReadThroughTheCallbacks)
{
  // The reader counts items of the sizes it asks for.
  Write("tri.glb", TriangleGlb());
  cObject3D* object = Load(4, "tri.glb");
  ASSERT_TRUE(object);
  EXPECT_EQ("-", tyn_test::LastError());
  ASSERT_EQ(1u, object->GetMeshCount());
  EXPECT_EQ(3u, object->GetMesh(0)->GetVertexCount());
  EXPECT_FLOAT_EQ(3, TYN::GetObjectSizeMaxX(4));
}

TEST_F(ModelImportTest, EveryMeshTakesTheFirstMeshsScaleAndMaterialsGiveTextureNames)
{
  // No extension: the import library reads it (as OBJ) with its materials
  // file, through the callbacks. Red spans y from -1 to 3, blue from -1 to 7.
  Write("ship", R"(mtllib ship.mtl
v -1 -1 0
v 1 -1 0
v -1 3 0
v 5 -1 0
v 6 -1 0
v 5 7 0
usemtl red
f 1 2 3
usemtl blue
f 4 5 6
)");
  Write("ship.mtl", R"(newmtl red
Kd 1 0 0
map_Kd red.png
newmtl blue
Kd 0 0 1
map_Kd textures/blue.png
)");
  cObject3D* object = Load(5, "ship", 2);
  ASSERT_TRUE(object);
  EXPECT_EQ("-", tyn_test::LastError());
  ASSERT_EQ(2u, object->GetMeshCount());
  const cMesh* first = object->GetMesh(0);
  const float height = first->GetBounds().maxy - first->GetBounds().miny;
  EXPECT_NEAR(2, height, 1e-4f);
  // The file's y extent of the first mesh gives the factor for both.
  const float factor = first->GetBounds().maxx > 3 ? 2 / 8.0f : 2 / 4.0f;
  for (unsigned int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const AABB& b = object->GetMesh(m)->GetBounds();
    const bool blue = b.maxx > 3 * factor;
    EXPECT_FLOAT_EQ(factor, object->GetMesh(m)->GetImportScale());
    EXPECT_NEAR((blue ? 6 : 1) * factor, b.maxx, 1e-4f);
    EXPECT_NEAR((blue ? 7 : 3) * factor, b.maxy, 1e-4f);
  }
  ASSERT_EQ(2u, object->GetTextureNameCount());
  std::vector<std::string> names = {object->GetTextureName(0), object->GetTextureName(1)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ("red.png", names[0]);
  EXPECT_EQ("textures/blue.png", names[1]);
}

TEST_F(ModelImportTest, TheFirstThirtyMaterialsWithTexturesGiveTheTextureNames)
{
  // 40 triangles, each with its own textured material.
  std::string model = "mtllib many.mtl\n", materials;
  for (int m = 0; m < 40; ++m) {
    const std::string n = (m < 10 ? "0" : "") + std::to_string(m);
    model += "v " + std::to_string(m) + " 0 0\nv " + std::to_string(m) + " 1 0\nv " + std::to_string(m + 1) +
             " 0 0\nusemtl m" + n + "\nf " + std::to_string(3 * m + 1) + " " + std::to_string(3 * m + 2) +
             " " + std::to_string(3 * m + 3) + "\n";
    materials += "newmtl m" + n + "\nKd 1 1 1\nmap_Kd t" + n + ".png\n";
  }
  Write("many", model);
  Write("many.mtl", materials);
  cObject3D* object = Load(8, "many");
  ASSERT_TRUE(object);
  EXPECT_EQ("-", tyn_test::LastError());
  ASSERT_EQ(30u, object->GetTextureNameCount());
  for (unsigned int i = 0; i < 30; ++i) {
    const std::string expected = std::string("t") + (i < 10 ? "0" : "") + std::to_string(i) + ".png";
    EXPECT_EQ(expected, object->GetTextureName(i));
  }
  EXPECT_STREQ("", object->GetTextureName(30));
}

TEST_F(ModelImportTest, AFileTheLibraryCannotReadIsReportedWithItsText)
{
  const std::string prefix = "Failed to load object \"nothing.ply\" - ";
  cObject3D* object = Load(6, "nothing.ply");
  ASSERT_TRUE(object);
  const std::string error = tyn_test::LastError();
  EXPECT_EQ(prefix, error.substr(0, prefix.size()));
  EXPECT_GT(error.size(), prefix.size());
  EXPECT_EQ(0u, object->GetMeshCount());

  Write("junk.ply", "ply\nthis is not a model\n");
  EXPECT_EQ(0u, Load(7, "junk.ply")->GetMeshCount());
  EXPECT_NE("-", tyn_test::LastError());
}

TEST_F(ModelImportTest, TheCallbacksOpenReadWriteAndSeekOverCFile)
{
  aiFileIO io = TYN::GetModelFileIO();
  EXPECT_EQ(nullptr, io.OpenProc(&io, "missing.bin", "rb"));

  aiFile* out = io.OpenProc(&io, "ten.bin", "wb");
  ASSERT_TRUE(out);
  EXPECT_EQ(10u, out->WriteProc(out, "0123456789", 5, 2));
  out->FlushProc(out);
  io.CloseProc(&io, out);
  aiFile* more = io.OpenProc(&io, "ten.bin", "ab");
  ASSERT_TRUE(more);
  EXPECT_EQ(2u, more->WriteProc(more, "ab", 1, 2));
  io.CloseProc(&io, more);

  aiFile* in = io.OpenProc(&io, "ten.bin", "rb");
  ASSERT_TRUE(in);
  EXPECT_EQ(12u, in->FileSizeProc(in));
  char buffer[16] = {};
  // The answers count items, as fread does: two of 4 bytes, then of the 4
  // bytes left one item of 3.
  EXPECT_EQ(2u, in->ReadProc(in, buffer, 4, 2));
  EXPECT_EQ(0, std::memcmp(buffer, "01234567", 8));
  EXPECT_EQ(8u, in->TellProc(in));
  EXPECT_EQ(1u, in->ReadProc(in, buffer, 3, 2));
  struct Seek {
    size_t offset;
    aiOrigin origin;
    size_t position;
  };
  const Seek seeks[] = {
      {2, aiOrigin_SET, 2},          {3, aiOrigin_CUR, 5}, {size_t(-4), aiOrigin_END, 8},
      {size_t(-1), aiOrigin_CUR, 7}, {1, (aiOrigin)7, 7},  // an origin of no kind moves nothing
  };
  for (const Seek& s : seeks) {
    SCOPED_TRACE(s.position);
    EXPECT_EQ(aiReturn_SUCCESS, in->SeekProc(in, s.offset, s.origin));
    EXPECT_EQ(s.position, in->TellProc(in));
  }
  EXPECT_EQ(5u, in->ReadProc(in, buffer, 1, 10));
  EXPECT_EQ(0, std::memcmp(buffer, "789ab", 5));
  io.CloseProc(&io, in);
  io.CloseProc(&io, nullptr);

  // A record without a file answers nothing.
  aiFile empty = {};
  EXPECT_EQ(0u, TYN::ModelFileRead(&empty, buffer, 1, 1));
  EXPECT_EQ(0u, TYN::ModelFileSize(&empty));
  EXPECT_EQ(aiReturn_FAILURE, TYN::ModelFileSeek(&empty, 0, aiOrigin_SET));
}

}  // namespace
