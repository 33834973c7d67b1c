// A mesh filled from an imported mesh built by hand: attributes and their
// values, colours held to 0..255, the height and scale modes, and the bone
// weights of a skinned mesh. Buffers go to a recording GL table.
#include <gtest/gtest.h>

#include <assimp/mesh.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Bones.h"
#include "scene3d/Mesh.h"
#include "support/GLRecorder.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

class Owner : public TYN::cMeshOwner {
 public:
  explicit Owner(Skeleton3D* skeleton = nullptr)
  {
    m_iID = 12;
    m_pSkeleton = skeleton;
  }
};

// Three vertices, y from -1 to 3, in one triangle.
void Fill(aiMesh& m)
{
  m.mName.Set("hull");
  m.mNumVertices = 3;
  m.mVertices = new aiVector3D[3]{{0, -1, 0}, {1, 3, 0}, {0, 0, 2}};
  m.mNumFaces = 1;
  m.mFaces = new aiFace[1];
  m.mFaces[0].mNumIndices = 3;
  m.mFaces[0].mIndices = new unsigned int[3]{2, 1, 0};
}

const cVertexAttrib* Find(const cMesh& mesh, const char* name)
{
  for (unsigned int i = 0; i < mesh.GetAttribCount(); ++i) {
    if (mesh.GetAttrib(i)->m_sName.Compare(name) == 0) return mesh.GetAttrib(i);
  }
  return nullptr;
}

std::vector<float> Floats(const cMesh& mesh, const char* name, uint32_t v)
{
  const cVertexAttrib* a = Find(mesh, name);
  if (!a) return {};
  const float* f = a->GetFloats() + size_t(v) * a->m_iComponents;
  return std::vector<float>(f, f + a->m_iComponents);
}

class MeshImportTest : public ::testing::Test {
 protected:
  void SetUp() override { TYN::SetErrorMode(1); }
  tyn_test::GLRecorder recording_{tyn_test::GLRecorder::kRecordOnly};
};

TEST_F(MeshImportTest, EveryKindOfDataBecomesItsAttribute)
{
  aiMesh m;
  Fill(m);
  m.mNormals = new aiVector3D[3]{{0, 0, 2}, {0, 0, 0}, {3, 0, 4}};
  m.mTangents = new aiVector3D[3]{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  m.mBitangents = new aiVector3D[3]{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  m.mTextureCoords[0] = new aiVector3D[3]{{0.25f, 0.75f, 0}, {1, 0, 0}, {0, 1, 0}};
  m.mTextureCoords[1] = new aiVector3D[3]{{0.5f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}};
  m.mColors[0] = new aiColor4D[3]{{1.004f, 0.5f, -0.2f, 2}, {NAN, 1, 0, 1}, {0.999f, 0.0039f, 1, 0}};

  Owner owner;
  cMesh mesh(&owner);
  mesh.CreateFromImport(&m, 0, 0);
  EXPECT_STREQ("hull", mesh.GetName());
  std::vector<std::string> names;
  for (unsigned int i = 0; i < mesh.GetAttribCount(); ++i)
    names.push_back(mesh.GetAttrib(i)->m_sName.GetStr());
  EXPECT_EQ((std::vector<std::string>{"position", "normal", "tangent", "binormal", "uv", "uv1", "color"}),
            names);
  EXPECT_EQ(3u, mesh.GetVertexCount());
  EXPECT_EQ(std::vector<uint32_t>({2, 1, 0}),
            std::vector<uint32_t>(mesh.GetIndices(), mesh.GetIndices() + 3));
  EXPECT_EQ(1u, mesh.GetChunkCount());

  EXPECT_EQ(std::vector<float>({0, 0, 1}), Floats(mesh, "normal", 0));
  EXPECT_EQ(std::vector<float>({0, 1, 0}), Floats(mesh, "normal", 1));  // too short: y set to 1
  EXPECT_EQ(std::vector<float>({0.6f, 0, 0.8f}), Floats(mesh, "normal", 2));
  EXPECT_EQ(std::vector<float>({0.25f, 0.75f}), Floats(mesh, "uv", 0));  // as imported
  EXPECT_EQ(std::vector<float>({0.5f, 0.5f}), Floats(mesh, "uv1", 0));

  // Colours times 255 without their fraction, held to 0..255: 1.004 stays
  // white rather than wrapping to black.
  const cVertexAttrib* color = Find(mesh, "color");
  ASSERT_NE(nullptr, color);
  EXPECT_EQ(cVertexAttrib::kUByte, color->m_iType);
  EXPECT_EQ(1, color->m_iNormalise);
  const unsigned char expected[12] = {255, 127, 0, 255, 0, 255, 0, 255, 254, 0, 255, 0};
  EXPECT_EQ(std::vector<unsigned char>(expected, expected + 12),
            std::vector<unsigned char>(color->GetBytes(), color->GetBytes() + 12));
}

TEST_F(MeshImportTest, HeightAndScaleModes)
{
  const struct {
    float value;
    int mode;
    float scale;
  } cases[] = {
      {2, 0, 0.5f},  // y extent 4 to a height of 2
      {0, 0, 1},     // no height
      {3, 1, 3},     // a factor
      {0, 1, 1},     // no factor
      {-2, 1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    aiMesh m;
    Fill(m);
    Owner owner;
    cMesh mesh(&owner);
    mesh.CreateFromImport(&m, c.value, c.mode);
    EXPECT_FLOAT_EQ(c.scale, mesh.GetImportScale());
    EXPECT_EQ(std::vector<float>({c.scale, 3 * c.scale, 0}), Floats(mesh, "position", 1));
    EXPECT_EQ(nullptr, Find(mesh, "normal"));
  }
}

TEST_F(MeshImportTest, FacesOfFewerThanThreeIndicesAreNotReadPast)
{
  // The import can leave lines and points among the triangles: their last
  // index is repeated, so the triangle is degenerate and draws nothing.
  aiMesh m;
  Fill(m);
  delete[] m.mFaces;
  m.mNumFaces = 3;
  m.mFaces = new aiFace[3];
  m.mFaces[0].mNumIndices = 3;
  m.mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
  m.mFaces[1].mNumIndices = 2;
  m.mFaces[1].mIndices = new unsigned int[2]{2, 0};
  m.mFaces[2].mNumIndices = 1;
  m.mFaces[2].mIndices = new unsigned int[1]{1};
  Owner owner;
  cMesh mesh(&owner);
  mesh.CreateFromImport(&m, 0, 0);
  ASSERT_EQ(9u, mesh.GetIndexCount());
  EXPECT_EQ(std::vector<uint32_t>({0, 1, 2, 2, 0, 0, 1, 1, 1}),
            std::vector<uint32_t>(mesh.GetIndices(), mesh.GetIndices() + 9));
  EXPECT_EQ(1u, mesh.GetChunkCount());
}

TEST_F(MeshImportTest, FourBoneWeightsPerVertexAndOneWarning)
{
  // The owner's skeleton binds the bones by name: "bone" is its second.
  Skeleton3D skeleton;
  std::vector<TYN::Bone3D*> bones = {new TYN::Bone3D(), new TYN::Bone3D()};
  bones[0]->m_sName.SetStr("root");
  bones[1]->m_sName.SetStr("bone");
  skeleton.SetBones(bones);
  Owner owner(&skeleton);
  tyn_test::CaptureReports(true);
  for (int round = 0; round < 2; ++round) {
    aiMesh m;
    Fill(m);
    m.mNumBones = 6;
    m.mBones = new aiBone*[6];
    for (unsigned int b = 0; b < 6; ++b) {
      m.mBones[b] = new aiBone();
      m.mBones[b]->mName.Set("bone");
      m.mBones[b]->mNumWeights = 2;
      // Every bone weighs vertex 1; vertex 7 is past the vertices.
      m.mBones[b]->mWeights = new aiVertexWeight[2]{{1, 0.1f * float(b + 1)}, {7, 1}};
    }
    cMesh mesh(&owner);
    mesh.CreateFromImport(&m, 0, 0);
    ASSERT_TRUE(mesh.GetFlags() & cMesh::kSkinned);
    std::vector<float> weights = Floats(mesh, "boneweights", 1);
    ASSERT_EQ(4u, weights.size());
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(0.1f * float(k + 1), weights[k]);
    const cVertexAttrib* indices = Find(mesh, "boneindices");
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ(0, indices->m_iNormalise);
    EXPECT_EQ(1, indices->GetBytes()[4]);
    EXPECT_EQ(0, indices->GetBytes()[0]);  // vertex 0 has no weights
  }
  const std::vector<std::string> reports = tyn_test::TakeReports();
  tyn_test::CaptureReports(false);
  EXPECT_EQ(
      std::vector<std::string>({"Object 12 has more than 4 bone weights per vertex, TYN only supports 4 "
                                "weights, the rest will be ignored"}),
      reports);

  // Without a skeleton the bones are not taken.
  aiMesh m;
  Fill(m);
  m.mNumBones = 1;
  m.mBones = new aiBone* [1] { new aiBone() };
  Owner plain;
  cMesh mesh(&plain);
  mesh.CreateFromImport(&m, 0, 0);
  EXPECT_FALSE(mesh.GetFlags() & cMesh::kSkinned);
  EXPECT_EQ(nullptr, Find(mesh, "boneweights"));
}

}  // namespace
