// The OBJ reader on small texts: a fixture of a square and a triangle read
// value by value, the scaling to a height, the token forms, and a table of
// malformed lines with their warnings. Buffers go to a recording GL table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Collision.h"
#include "scene3d/Mesh.h"
#include "support/GLRecorder.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::LastError;

class ObjOwner : public TYN::cMeshOwner {};

class ObjReaderTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    TYN::ClearLastError();
  }

  // Reads the text, split at line feeds as the object loader does.
  void Load(const std::string& text, float height = 0)
  {
    std::vector<cString> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.emplace_back(line.c_str());
    mesh_.CreateFromOBJ((unsigned int)lines.size(), lines.data(), height, "model.obj");
  }
  // The values of attribute `name` of vertex v.
  std::vector<float> Values(const char* name, uint32_t v) const
  {
    for (unsigned int i = 0; i < mesh_.GetAttribCount(); ++i) {
      const cVertexAttrib* a = mesh_.GetAttrib(i);
      if (a->m_sName.Compare(name) != 0) continue;
      const float* f = a->GetFloats() + size_t(v) * a->m_iComponents;
      return std::vector<float>(f, f + a->m_iComponents);
    }
    return {};
  }
  std::vector<std::string> AttributeNames() const
  {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < mesh_.GetAttribCount(); ++i)
      names.push_back(mesh_.GetAttrib(i)->m_sName.GetStr());
    return names;
  }
  std::vector<uint32_t> Indices() const
  {
    return std::vector<uint32_t>(mesh_.GetIndices(), mesh_.GetIndices() + mesh_.GetIndexCount());
  }

  tyn_test::GLRecorder recording_{tyn_test::GLRecorder::kRecordOnly};
  ObjOwner owner_;
  cMesh mesh_{&owner_};
};

using ObjFloats = std::vector<float>;

const char kSquareAndTriangle[] =
    "# a square and a triangle\r\n"
    "v 0 0 3\r\n"
    "v 1 0 3\n"
    "  v 1 1 3  \n"
    "v 0 1 3\n"
    "vt 0.25 0.75\n"
    "vt 1 0\n"
    "vt 1 1\n"
    "vt 0 1\n"
    "vn 0 0 2\n"
    "o ignored\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
    "f\t1/1/1  3/3/1 4/2/1\n";

TEST_F(ObjReaderTest, ReadsASmallFileValueByValue)
{
  Load(kSquareAndTriangle);
  EXPECT_EQ("", LastError());
  EXPECT_EQ((std::vector<std::string>{"position", "normal", "uv"}), AttributeNames());
  // Five distinct tokens: 1/1/1 is shared, 4/4/1 and 4/2/1 differ by their
  // texture coordinate.
  ASSERT_EQ(5u, mesh_.GetVertexCount());
  // The square as a fan around its first vertex, then the triangle.
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 4}), Indices());
  EXPECT_EQ(ObjFloats({0, 1, -3}), Values("position", 3));  // z negated
  EXPECT_EQ(ObjFloats({0, 1, -3}), Values("position", 4));
  EXPECT_EQ(ObjFloats({0.25f, 0.25f}), Values("uv", 0));  // v flipped
  EXPECT_EQ(ObjFloats({0, 0}), Values("uv", 3));
  EXPECT_EQ(ObjFloats({1, 1}), Values("uv", 4));
  for (uint32_t v = 0; v < 5; ++v) EXPECT_EQ(ObjFloats({0, 0, -1}), Values("normal", v));  // unit
  EXPECT_EQ(1u, mesh_.GetChunkCount());
  EXPECT_FLOAT_EQ(-3, mesh_.GetBounds().minz);
  EXPECT_FLOAT_EQ(1, mesh_.GetImportScale());

  // The collision faces face the way the file's normals do.
  TYN::Face* first = nullptr;
  TYN::Face* faces = mesh_.GetCollisionFaces(&first);
  int count = 0;
  for (TYN::Face* f = faces; f; f = f->GetNext(), ++count) {
    EXPECT_NEAR(-1, f->GetNormal().z, 1e-6f);
  }
  EXPECT_EQ(3, count);
  while (faces) {
    TYN::Face* next = faces->GetNext();
    delete faces;
    faces = next;
  }
}

TEST_F(ObjReaderTest, AHeightScalesEveryCoordinate)
{
  // y from -1 to 4: a height of 10 doubles the model.
  Load("v 1 2 3\nv 0 -1 0\nv 0 4 0\nf 1 2 3\n", 10);
  EXPECT_EQ(ObjFloats({2, 4, -6}), Values("position", 0));
  EXPECT_FLOAT_EQ(2, mesh_.GetImportScale());
  // A flat model is not scaled.
  Load("v 1 0 3\nv 0 0 0\nv 5 0 0\nf 1 2 3\n", 10);
  EXPECT_EQ(ObjFloats({1, 0, -3}), Values("position", 0));
}

TEST_F(ObjReaderTest, TokenFormsAndFaceSizes)
{
  // Positions only: one attribute; five vertices make a fan of 9 indices.
  Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\nf 1 2 3 4 5\n");
  EXPECT_EQ((std::vector<std::string>{"position"}), AttributeNames());
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}), Indices());

  // position//normal, a normal of zero length, missing values read as 0,
  // and a second texture-coordinate pair.
  Load(
      "v 0 0 0\nv 1 0 0\nv 1 1\nvn 0 0 0\nvn 3 0 4\nvt 0.1 0.2 0.3 0.4\n"
      "f 1//1 2//2 3/1\n");
  EXPECT_EQ("", LastError());
  EXPECT_EQ((std::vector<std::string>{"position", "normal", "uv", "uv1"}), AttributeNames());
  EXPECT_EQ(ObjFloats({0, 1, 0}), Values("normal", 0));
  EXPECT_EQ(ObjFloats({0.6f, 0, -0.8f}), Values("normal", 1));
  EXPECT_EQ(ObjFloats({1, 1, 0}), Values("position", 2));
  EXPECT_EQ(ObjFloats({0.3f, 0.6f}), Values("uv1", 2));

  // Three texture values are one pair; a face may use values written after
  // it.
  Load("f 1/1 2/1 3/1\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0.5 0.5 0.5\n");
  EXPECT_EQ((std::vector<std::string>{"position", "uv"}), AttributeNames());
  EXPECT_EQ(3u, mesh_.GetVertexCount());
}

TEST_F(ObjReaderTest, MalformedLinesAreWarnedAndNeverRead)
{
  const char* const kThree = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";
  const struct {
    const char* what;
    std::string text;
    const char* warning;  // after "Failed to load object \"model.obj\", "
  } cases[] = {
      {"no positions", "vt 0 0\nf 1 2 3\n", "no vertex position data found"},
      {"no faces", kThree, "no polygon data found"},
      {"faces of two vertices only", std::string(kThree) + "f 1 2\n", "no polygon data found"},
      {"keywords without a blank", std::string("v\nvx 1 2 3\nfx 1 2 3\n") + kThree, "no polygon data found"},
      {"position 0", std::string(kThree) + "f 0 1 2\n", "position index out of range"},
      {"a negative position", std::string(kThree) + "f -1 1 2\n", "position index out of range"},
      {"a position past the end", std::string(kThree) + "f 1 2 4\n", "position index out of range"},
      {"past the end in a fan", std::string(kThree) + "f 1 2 3 99\n", "position index out of range"},
      {"a number too large", std::string(kThree) + "f 99999999999999999999 1 2\n",
       "position index out of range"},
      {"not a number", std::string(kThree) + "f one 1 2\n", "position index out of range"},
      {"a texture coordinate past the end", std::string(kThree) + "vt 0 0\nf 1/2 2/1 3/1\n",
       "texture coordinate index out of range"},
      {"texture coordinates the file lacks", std::string(kThree) + "f 1/1 2/1 3/1\n",
       "texture coordinate index out of range"},
      {"a normal past the end", std::string(kThree) + "vn 0 1 0\nf 1//2 2//1 3//1\n",
       "normal index out of range"},
      {"normals the file lacks", std::string(kThree) + "vt 0 0\nf 1/1/1 2/1/1 3/1/1\n",
       "normal index out of range"},
      {"a missing normal number", std::string(kThree) + "vn 0 1 0\nf 1// 2//1 3//1\n",
       "normal index out of range"},
      {"a token of slashes only", std::string(kThree) + "f / 2 3\n", "unexpected blank token in face list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::ClearLastError();
    Load(c.text);
    EXPECT_EQ(std::string("Failed to load object \"model.obj\", ") + c.warning, LastError());
    EXPECT_EQ(0u, mesh_.GetChunkCount());
  }
}

}  // namespace
