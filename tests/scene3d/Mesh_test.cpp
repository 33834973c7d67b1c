// The mesh without a GL context: interleaving, bounds, index widths and the
// refusals of its buffers through a recording GL table; copies, vertex
// transforms, triangle corners, bone bounds, and the frustum tests as a
// table of boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"
#include "scene3d/Mesh.h"
#include "support/GLRecorder.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::GLRecorder;
using tyn_test::LastError;

// An owner whose flags and ID a test sets.
class MeshTestOwner : public TYN::cMeshOwner {
 public:
  // The constructor writes the ID directly, so an owner can be built without being registered
  // anywhere by the test.
  explicit MeshTestOwner(unsigned int id = 7) { m_iID = id; }
  void SetFlags(uint32_t flags) { m_iFlags = flags; }
};

// One buffer upload: the target, the buffer bound to it, and the bytes
// (none for an orphaning call without data).
struct Upload {
  GLenum target;
  GLuint buffer;
  bool withData;
  std::vector<unsigned char> bytes;
};

// The buffer calls of the mesh, read from the recording table, which names
// buffers 1, 2, 3, ...
struct BufferLog {
  static std::vector<Upload> Uploads()
  {
    std::vector<Upload> uploads;
    for (const tyn_test::GLCall& c : GLRecorder::Of("BufferData")) {
      // The recorded values are the bound buffer, the size in bytes and whether a data pointer was
      // given.
      Upload u{GLenum(c.target), GLuint(c.values[0]), c.values[2] != 0, c.bytes};
      // An orphaning call gets a zero-filled vector of the size it asked for, so bytes.size() is
      // meaningful for both kinds of call. Use withData, not an empty vector, to tell them apart.
      if (!u.withData) u.bytes.resize(size_t(c.values[1]));
      uploads.push_back(u);
    }
    return uploads;
  }
  // One delete call can carry several names. They are flattened in call order, and turned back
  // from the floats in which the table stores its values.
  static std::vector<GLuint> Deleted()
  {
    std::vector<GLuint> names;
    for (const tyn_test::GLCall& c : GLRecorder::Of("DeleteBuffers"))
      for (float name : c.values) names.push_back(GLuint(name));
    return names;
  }
  // Equal results before and after a step show that the step generated no buffer.
  static GLuint Generated() { return GLRecorder::LastBufferName(); }
  // The uploads with data to one target.
  static std::vector<Upload> Filled(GLenum target)
  {
    // Leaves out orphaning calls, so the result counts real fills: one rebuild with update gives
    // one entry per target, not two.
    std::vector<Upload> found;
    for (const Upload& u : Uploads()) {
      if (u.target == target && u.withData) found.push_back(u);
    }
    return found;
  }
  // Of leaves the log in place and can be asked repeatedly; Take empties it. Tests call this
  // before the step whose calls they want to see alone.
  static void Clear() { GLRecorder::Take(); }
};

float MeshFloatAt(const std::vector<unsigned char>& bytes, size_t offset)
{
  float f;
  std::memcpy(&f, bytes.data() + offset, 4);
  return f;
}

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    // Plants "-" as the last error. A test that still reads "-" at its end knows that nothing was
    // reported in between.
    TYN::ReportWarning(cString("-"));
  }

  // A mesh of the positions (three floats each) with optional indices.
  static void FillPositions(cMesh& mesh, const std::vector<float>& positions,
                            const std::vector<uint32_t>& indices = {})
  {
    // The vertex count is the number of floats divided by 3, so a list that is not a multiple of 3
    // would lose its tail.
    mesh.BeginVertexData((uint32_t)positions.size() / 3);
    mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions.data());
    // An empty list passes a count of 0, which means a mesh without indices.
    mesh.SetIndices(indices.data(), (uint32_t)indices.size());
    mesh.ProcessVertexData(false);
  }

  // n vertices along x, and indices of two triangles reaching the last one.
  static void FillLine(cMesh& mesh, uint32_t n, bool indexed)
  {
    std::vector<float> positions(size_t(n) * 3, 0);
    for (uint32_t i = 0; i < n; ++i) positions[3 * i] = float(i);
    std::vector<uint32_t> indices;
    // n must be at least 3, or the unsigned subtraction wraps. For n = 24 the second triangle is
    // 21, 22, 23. Using the last vertex matters: it is the highest index, and so the one that
    // decides whether 16 bits are enough.
    if (indexed) indices = {0, 1, 2, n - 3, n - 2, n - 1};
    FillPositions(mesh, positions, indices);
  }

  // Declared first so that it is still recording while the owner and the tests' meshes are
  // destroyed.
  GLRecorder recording_{GLRecorder::kRecordOnly};
  MeshTestOwner owner_;
};

// ------------------------------------------------------------ the buffers

TEST_F(MeshTest, InterleavesAttributesInOrderWithBytesPackedIntoOneWord)
{
  cMesh mesh(&owner_);
  const float positions[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float normals[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
  const float uvs[6] = {0.25f, 0.5f, 1, 0, 0, 1};
  const unsigned char bytes[9] = {10, 20, 30, 11, 21, 31, 12, 22, 32};
  mesh.BeginVertexData(3);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
  mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, normals);
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, uvs);
  mesh.AddAttribute("color", cVertexAttrib::kUByte, 3, true, bytes);
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, nullptr);  // a second "uv" fills no slot
  mesh.ProcessVertexData(false);

  // 12 + 12 + 8 + 4 + 8: the three colour bytes take a whole word, which is why the last attribute
  // starts at 36 and not 35.
  EXPECT_EQ(44u, mesh.GetStride());
  const int offsets[5] = {0, 12, 24, 32, 36};
  for (unsigned int i = 0; i < 5; ++i)
    EXPECT_EQ(offsets[i], mesh.GetAttrib(i)->m_iOffset) << "attribute " << i;
  EXPECT_EQ(0, mesh.GetSlot(cMesh::kSlotPosition));
  EXPECT_EQ(1, mesh.GetSlot(cMesh::kSlotNormal));
  EXPECT_EQ(2, mesh.GetSlot(cMesh::kSlotUV));
  EXPECT_EQ(3, mesh.GetSlot(cMesh::kSlotColor));
  // The second "uv" is not promoted to the next uv slot, and the first keeps its own.
  EXPECT_EQ(cMesh::kNoSlot, mesh.GetSlot(cMesh::kSlotUV1));
  EXPECT_EQ(1, mesh.HasNormals());
  EXPECT_EQ(0, mesh.HasTangents());

  const std::vector<Upload> vertices = BufferLog::Filled(GL_ARRAY_BUFFER);
  ASSERT_EQ(1u, vertices.size());
  const std::vector<unsigned char>& data = vertices[0].bytes;
  // Checked with ASSERT because the reads below go to fixed offsets without a bounds check of
  // their own.
  ASSERT_EQ(3u * 44u, data.size());
  EXPECT_EQ(mesh.GetChunkVertexBuffer(0), vertices[0].buffer);
  // Vertex 1: position (4, 5, 6), normal (0, 1, 0), uv (1, 0), bytes 11, 21, 31, 0, uv (0, 0).
  EXPECT_EQ(4, MeshFloatAt(data, 44));
  EXPECT_EQ(6, MeshFloatAt(data, 44 + 8));
  EXPECT_EQ(1, MeshFloatAt(data, 44 + 16));
  EXPECT_EQ(1, MeshFloatAt(data, 44 + 24));
  // The fourth byte is padding and has to be 0, not whatever follows in the source array, where
  // the next vertex starts with 12.
  const unsigned char word[4] = {11, 21, 31, 0};
  EXPECT_EQ(0, std::memcmp(word, data.data() + 44 + 32, 4));
  // An attribute added with null data is uploaded as zeros.
  EXPECT_EQ(0, MeshFloatAt(data, 44 + 36));
  // No indices: no index buffer.
  EXPECT_TRUE(BufferLog::Filled(GL_ELEMENT_ARRAY_BUFFER).empty());
  EXPECT_EQ(0u, mesh.GetChunkIndexBuffer(0));
  EXPECT_EQ("-", LastError());
}

TEST_F(MeshTest, BoundsAndRadiusComeFromTheFloatPositions)
{
  // The radius is the distance from the origin to the farthest vertex, not to a corner of the box.
  // In the first row (2, 3, 4) gives the root of 29. In the second the vertex (0, 4) gives 4,
  // while the box corner (-3, 4) would have given 5.
  struct Case {
    const char* what;
    int type, components;
    std::vector<float> values;
    float min[3], max[3], radius;
  };
  // Bounds that took in no position keep this inverted state, with each minimum above its maximum.
  // Code reading them must expect that for byte positions.
  const float e = 1e9f;
  const Case cases[] = {
      {"three floats",
       cVertexAttrib::kFloat,
       3,
       {-1, 0, 0, 2, 3, 4, 0, 0, 0},
       {-1, 0, 0},
       {2, 3, 4},
       5.3851648f},
      {"two floats: z is 0", cVertexAttrib::kFloat, 2, {-3, 1, 0, 4, 1, 1}, {-3, 1, 0}, {1, 4, 0}, 4},
      {"bytes: no bounds", cVertexAttrib::kUByte, 3, {}, {e, e, e}, {-e, -e, -e}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cMesh mesh(&owner_);
    const unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    mesh.BeginVertexData(3);
    mesh.AddAttribute("position", c.type, c.components, false,
                      c.type == cVertexAttrib::kFloat ? (const void*)c.values.data() : (const void*)bytes);
    mesh.ProcessVertexData(false);
    const AABB& b = mesh.GetBounds();
    EXPECT_EQ(c.min[0], b.minx);
    EXPECT_EQ(c.min[1], b.miny);
    EXPECT_EQ(c.min[2], b.minz);
    EXPECT_EQ(c.max[0], b.maxx);
    EXPECT_EQ(c.max[1], b.maxy);
    EXPECT_EQ(c.max[2], b.maxz);
    EXPECT_FLOAT_EQ(c.radius, mesh.GetBoundingRadius());
  }
}

TEST_F(MeshTest, IndicesAreSixteenBitUpTo65536VerticesAndThirtyTwoAbove)
{
  // The limit is on the highest index, not on the count: 65536 vertices end at index 65535, the
  // last that 16 bits hold, and 65537 end at 65536. Without indices there is nothing to widen, so
  // the flag stays clear however many vertices there are.
  struct Case {
    const char* what;
    uint32_t vertices;
    bool indexed;
    bool wide;
  };
  const Case cases[] = {
      {"a box's 24", 24, true, false},
      {"65536", 65536, true, false},
      {"65537", 65537, true, true},
      {"65537 without indices", 65537, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the calls of the previous case, whose mesh was destroyed at the end of its turn.
    BufferLog::Clear();
    cMesh mesh(&owner_);
    FillLine(mesh, c.vertices, c.indexed);
    ASSERT_EQ(1u, mesh.GetChunkCount());
    EXPECT_EQ(c.wide, (mesh.GetFlags() & cMesh::kIndices32) != 0);
    const std::vector<Upload> indices = BufferLog::Filled(GL_ELEMENT_ARRAY_BUFFER);
    if (!c.indexed) {
      EXPECT_TRUE(indices.empty());
      EXPECT_EQ(0u, mesh.GetChunkIndexBuffer(0));
      continue;
    }
    ASSERT_EQ(1u, indices.size());
    EXPECT_EQ(mesh.GetChunkIndexBuffer(0), indices[0].buffer);
    EXPECT_EQ(6u, mesh.GetChunkIndexCount(0));
    const std::vector<unsigned char>& b = indices[0].bytes;
    const uint32_t last = c.vertices - 1;
    if (c.wide) {
      ASSERT_EQ(24u, b.size());
      uint32_t value;
      // The sixth index starts at 5 x 4 = 20, or at 5 x 2 = 10 in the narrow branch. Reading the
      // last one shows that the highest value survived the conversion.
      std::memcpy(&value, b.data() + 20, 4);
      EXPECT_EQ(last, value);
    } else {
      ASSERT_EQ(12u, b.size());
      uint16_t value;
      std::memcpy(&value, b.data() + 10, 2);
      EXPECT_EQ(last, value);
    }
  }
}

TEST_F(MeshTest, RefusedDataIsReportedAndThePreviousBuffersStay)
{
  struct Case {
    const char* what;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    const char* error;
  };
  const Case cases[] = {
      {"two vertices", {0, 0, 0, 1, 0, 0}, {}, "vertex array must contain at least 3 vertices"},
      {"four indices",
       {0, 0, 0, 1, 0, 0, 0, 1, 0},
       {0, 1, 2, 0},
       "number of indices must be a multiple of 3"},
      {"an index past the vertices",
       {0, 0, 0, 1, 0, 0, 0, 1, 0},
       {0, 1, 3},
       "indices must be less than the number of vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cMesh mesh(&owner_);
    // A valid quad goes in first, so there are buffers that a refusal could damage.
    FillPositions(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3});
    const GLuint vertexBuffer = mesh.GetChunkVertexBuffer(0), indexBuffer = mesh.GetChunkIndexBuffer(0);
    BufferLog::Clear();
    // The checks run before any GL call: a refusal uploads nothing and deletes nothing, and the
    // chunk keeps its names and its counts of 4 and 6.
    FillPositions(mesh, c.positions, c.indices);
    EXPECT_EQ(c.error, LastError());
    EXPECT_TRUE(BufferLog::Uploads().empty());
    EXPECT_TRUE(BufferLog::Deleted().empty());
    ASSERT_EQ(1u, mesh.GetChunkCount());
    EXPECT_EQ(vertexBuffer, mesh.GetChunkVertexBuffer(0));
    EXPECT_EQ(indexBuffer, mesh.GetChunkIndexBuffer(0));
    EXPECT_EQ(4u, mesh.GetChunkVertexCount(0));
    EXPECT_EQ(6u, mesh.GetChunkIndexCount(0));
    // Puts the marker back so that the next case cannot pass on this one's message.
    TYN::ReportWarning(cString("-"));
  }

  // A layout the draw cannot describe, and a stride that is not in words.
  cMesh mesh(&owner_);
  mesh.BeginVertexData(3);
  // Sixteen attributes of four floats make a stride of 16 x 16 = 256 bytes, one word over the
  // limit.
  for (int i = 0; i < 16; ++i) mesh.AddAttribute("wide", cVertexAttrib::kFloat, 4, false, nullptr);
  mesh.ProcessVertexData(false);
  EXPECT_EQ("vertex stride must not exceed 252 bytes", LastError());
  EXPECT_EQ(0u, mesh.GetChunkCount());
  const unsigned char data[18] = {};
  // Calls the builder directly, since ProcessVertexData pads attributes to words and would not
  // arrive at a stride of 6. The 18 bytes cover the three vertices.
  EXPECT_FALSE(mesh.BuildBuffers(data, 3, 6, nullptr, 0, false));
  EXPECT_EQ("vertex stride must be a multiple of 4", LastError());
}

TEST_F(MeshTest, ARebuildRefillsItsBuffersOrMakesNewOnes)
{
  cMesh mesh(&owner_);
  FillPositions(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
  const GLuint vertexBuffer = mesh.GetChunkVertexBuffer(0), indexBuffer = mesh.GetChunkIndexBuffer(0);

  // With update: each buffer is orphaned and filled again, none made.
  BufferLog::Clear();
  const GLuint generated = BufferLog::Generated();
  mesh.ProcessVertexData(true);
  // Stops the test on a wrong count, because the loop indexes the list up to 3.
  ASSERT_EQ(4u, BufferLog::Uploads().size());
  const GLuint order[4] = {vertexBuffer, vertexBuffer, indexBuffer, indexBuffer};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(order[i], BufferLog::Uploads()[i].buffer);
    // Odd entries carry the data; the even ones before them are the orphaning calls. The order
    // also shows the vertex buffer being finished before the index buffer is touched.
    EXPECT_EQ(i % 2 == 1, BufferLog::Uploads()[i].withData);
  }
  EXPECT_EQ(generated, BufferLog::Generated());
  EXPECT_EQ(vertexBuffer, mesh.GetChunkVertexBuffer(0));

  // Without: the old buffers go and new ones come.
  BufferLog::Clear();
  // The last argument asks for the rebuild. It makes new buffers rather than refilling the old
  // ones, so a buffer name read before such a call must be fetched again.
  mesh.TranslateVertices(0, 0, 5, true);
  EXPECT_EQ((std::vector<GLuint>{vertexBuffer, indexBuffer}), BufferLog::Deleted());
  EXPECT_NE(vertexBuffer, mesh.GetChunkVertexBuffer(0));
  EXPECT_EQ(5, mesh.GetBounds().minz);
  // Byte 8 is the z of the first vertex, moved from 0 to 5 in the uploaded data as well as in the
  // bounds.
  EXPECT_EQ(5, MeshFloatAt(BufferLog::Filled(GL_ARRAY_BUFFER)[0].bytes, 8));
  EXPECT_EQ("-", LastError());
}

TEST_F(MeshTest, AnInstanceDrawsItsSourcesDataAndACloneCopiesIt)
{
  cMesh source(&owner_);
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float uvs[6] = {0, 0, 1, 0, 0, 1};
  source.BeginVertexData(3);
  source.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
  source.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, uvs);
  source.ProcessVertexData(false);
  cImage stageImage;
  cImage* image = &stageImage;
  source.SetImage(image, 3);
  // Stage 9 is out of range: the call changes nothing, and asking for that stage gives null.
  source.SetImage(image, 9);  // ignored
  EXPECT_EQ(nullptr, source.GetImage(9));

  MeshTestOwner other(8);
  cMesh instance(&other, &source, cMesh::kInstance);
  // An instance of an instance points at the original source rather than at the one in between, so
  // lookups take one step.
  cMesh instanceOfInstance(&other, &instance, cMesh::kInstance);
  EXPECT_EQ(&source, instance.GetSharedSource());
  EXPECT_EQ(&source, instanceOfInstance.GetSharedSource());
  // The instance holds no attributes or chunks itself. Its flags, images and bounds are answered
  // from the source, which therefore has to outlive it; here the source is declared first.
  EXPECT_EQ(0u, instance.GetAttribCount());
  EXPECT_EQ(0u, instance.GetChunkCount());
  EXPECT_EQ(1, instance.HasUVs());
  EXPECT_EQ(0, instance.HasNormals());
  EXPECT_EQ(image, instance.GetImage(3));
  EXPECT_EQ(source.GetBounds().maxx, instance.GetBounds().maxx);

  BufferLog::Clear();
  // A clone has its own attribute arrays and its own vertex buffer, and keeps no link to the
  // source.
  cMesh clone(&other, &source, cMesh::kClone);
  EXPECT_EQ(nullptr, clone.GetSharedSource());
  ASSERT_EQ(2u, clone.GetAttribCount());
  EXPECT_NE(source.GetAttrib(1)->m_pData, clone.GetAttrib(1)->m_pData);
  // Element 2 of the uv array is the u of vertex 1.
  EXPECT_EQ(1.0f, clone.GetAttrib(1)->GetFloats()[2]);
  EXPECT_EQ(1u, clone.GetChunkCount());
  EXPECT_NE(source.GetChunkVertexBuffer(0), clone.GetChunkVertexBuffer(0));
  EXPECT_EQ(1u, BufferLog::Filled(GL_ARRAY_BUFFER).size());
}

// ----------------------------------------------------- vertex transforms

TEST_F(MeshTest, VertexTransformsMovePositionsAndKeepNormalsUnit)
{
  const float r = 1 / std::sqrt(1.25f);  // (0.5, 1, 0) made unit
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* what;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*apply)(cMesh&);
    float position[3];
    float normals[3][3];
  };
  // Normals are scaled by the inverse and made unit again. With x doubled, (h, h, 0) becomes (h /
  // 2, h, 0), which has the direction of (0.5, 1, 0). A scale of 0 flattens the mesh onto a plane,
  // and all three normals become that plane's normal instead of dividing by zero. A move leaves
  // normals alone.
  const Case cases[] = {
      {"uniform scale",
       [](cMesh& m) { m.ScaleVertices(2, 2, 2, false); },
       {2, 4, 6},
       {{1, 0, 0}, {0, 1, 0}, {h, h, 0}}},
      {"scale along x",
       [](cMesh& m) { m.ScaleVertices(2, 1, 1, false); },
       {2, 2, 3},
       {{1, 0, 0}, {0, 1, 0}, {0.5f * r, r, 0}}},
      {"scale 0 along y",
       [](cMesh& m) { m.ScaleVertices(1, 0, 1, false); },
       {1, 0, 3},
       {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {"quarter turn about y",
       [](cMesh& m) { m.RotateVertices(Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0), false); },
       {3, 2, -1},
       {{0, 0, -1}, {0, 1, 0}, {0, h, -h}}},
      {"move",
       [](cMesh& m) { m.TranslateVertices(1, -2, 0.5f, false); },
       {2, 0, 3.5f},
       {{1, 0, 0}, {0, 1, 0}, {h, h, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cMesh mesh(&owner_);
    // Vertex 0 is the one whose position is checked; three vertices are there to carry the three
    // normals.
    const float positions[9] = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    const float normals[9] = {1, 0, 0, 0, 1, 0, h, h, 0};
    mesh.BeginVertexData(3);
    mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
    mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, normals);
    // The transforms work on the attribute arrays in place, so they can run on a mesh that has no
    // buffers yet.
    c.apply(mesh);
    const float* p = mesh.GetAttrib(0)->GetFloats();
    const float* n = mesh.GetAttrib(1)->GetFloats();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.position[k], p[k], 1e-6f) << "position " << k;
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(c.normals[v][k], n[3 * v + k], 1e-6f) << "normal " << v << "." << k;
    // Nothing was asked to rebuild.
    EXPECT_EQ(0u, mesh.GetChunkCount());
  }
}

TEST_F(MeshTest, VertexTransformsTouchOnlyTheComponentsAnAttributeHas)
{
  cMesh mesh(&owner_);
  const float positions[6] = {1, 2, 3, 4, 5, 6};  // three vertices of two components
  mesh.BeginVertexData(3);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 2, false, positions);
  // With a third component assumed, the z factor 4 would land on the x of the next vertex.
  // Correctly, (1, 2) goes to (2 + 1, 6 + 1) = (3, 7) and (3, 4) to (7, 13).
  mesh.ScaleVertices(2, 3, 4, false);
  mesh.TranslateVertices(1, 1, 1, false);
  const float* p = mesh.GetAttrib(0)->GetFloats();
  const float expected[6] = {3, 7, 7, 13, 11, 19};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], p[i]) << i;
}

// --------------------------------------------------- collision and bones

TEST_F(MeshTest, TriangleCornersComeFromTheIndicesAndNeverFromPastTheVertices)
{
  cMesh mesh(&owner_);
  const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5};
  mesh.BeginVertexData(4);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
  const uint32_t indices[6] = {3, 1, 2, 0, 1, 4};  // the second reaches past the vertices
  // SetIndices accepts the index 4 although there are four vertices. The range check is made in
  // ProcessVertexData, which is not called here, so GetTriangleCorners has to check for itself.
  mesh.SetIndices(indices, 6);
  ASSERT_EQ(2u, mesh.GetTriangleCount());
  Vector3 c[3];
  ASSERT_TRUE(mesh.GetTriangleCorners(0, c));
  // The corners come in index order, 3 then 1 then 2, which keeps the winding of the triangle.
  EXPECT_EQ(Vector3(5, 5, 5), c[0]);
  EXPECT_EQ(Vector3(1, 0, 0), c[1]);
  EXPECT_EQ(Vector3(0, 1, 0), c[2]);
  EXPECT_FALSE(mesh.GetTriangleCorners(1, c));
  // Triangle 2 does not exist: six indices make triangles 0 and 1.
  EXPECT_FALSE(mesh.GetTriangleCorners(2, c));

  // Without indices every three vertices: one triangle of four vertices.
  mesh.SetIndices(nullptr, 0);
  // 4 / 3 rounds down, and the fourth vertex belongs to no triangle.
  ASSERT_EQ(1u, mesh.GetTriangleCount());
  ASSERT_TRUE(mesh.GetTriangleCorners(0, c));
  EXPECT_EQ(Vector3(0, 0, 0), c[0]);
}

TEST_F(MeshTest, CollisionNeedsAPositionOfThreeComponents)
{
  struct Case {
    const char* name;
    int components;
    const char* warning;
  };
  const Case cases[] = {
      {"pos", 3, "No vertex position attribute found to build collision data"},
      {"position", 2, "Not enough vertex position components to build collision data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    cMesh mesh(&owner_);
    mesh.BeginVertexData(3);
    mesh.AddAttribute(c.name, cVertexAttrib::kFloat, c.components, false, nullptr);
    // Any non-null value will do, and it is not dereferenced here. It shows that the failing call
    // writes null into the output instead of leaving it untouched.
    TYN::Face* first = reinterpret_cast<TYN::Face*>(&mesh);
    EXPECT_EQ(nullptr, mesh.GetCollisionFaces(&first));
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(c.warning, LastError());
  }
}

TEST_F(MeshTest, BoneBoundsNeedBoneDataAndAWeightAboveThreeTenths)
{
  // Each vertex has four bone slots. Bone 2 has weight 0.3 on vertex 0 and 0.1 on vertex 1; the
  // test is strictly above 0.3, so neither vertex counts for it.
  const float positions[6] = {1, 2, 3, 4, 5, 6};
  const unsigned char bones[8] = {2, 0, 0, 0, 2, 1, 0, 0};
  const float weights[8] = {0.3f, 0.7f, 0, 0, 0.1f, 0.9f, 0, 0};  // bone 2 never above 0.3
  AABB box;
  box.SetExact(-1, -1, -1, 1, 1, 1);

  cMesh mesh(&owner_);
  mesh.BeginVertexData(2);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
  mesh.AddAttribute("boneweights", cVertexAttrib::kFloat, 4, false, weights);
  // For a mesh that is not skinned the call returns 0 and leaves the box as it came in, so a
  // caller must look at the result before using the box.
  EXPECT_EQ(0, mesh.GetBoneBounds(2, nullptr, box));  // no "boneindices": not skinned
  EXPECT_EQ(-1, box.minx);
  EXPECT_EQ(1, box.maxz);

  // Adding the attribute is enough to set the skinned flag; no buffers need to be built.
  mesh.AddAttribute("boneindices", cVertexAttrib::kUByte, 4, false, bones);
  EXPECT_NE(0u, mesh.GetFlags() & cMesh::kSkinned);
  EXPECT_EQ(0, mesh.HasValidBones());  // the owner has no skeleton
  // On a skinned mesh a bone without vertices also returns 0, but this time the box is overwritten
  // with zeros.
  EXPECT_EQ(0, mesh.GetBoneBounds(2, nullptr, box));
  const float zero[6] = {box.minx, box.miny, box.minz, box.maxx, box.maxy, box.maxz};
  for (float v : zero) EXPECT_EQ(0, v);
}

// ------------------------------------------------------- frustum tests

// A camera at the origin looking along +Z: 70 degrees across, square, range
// 1 to 1000.
class FrustumTest : public MeshTest {
 protected:
  void SetUp() override
  {
    MeshTest::SetUp();
    // The current camera is global. It is put back in TearDown because camera_ dies with the
    // fixture and would leave a dangling pointer.
    saved_ = TYN::GetCurrentCamera();
    // A square view makes the side planes and the top and bottom planes lie at the same angle.
    TYN::cCamera::SetAllAspectRatio(1);
    TYN::SetCurrentCamera(&camera_);
  }
  void TearDown() override { TYN::SetCurrentCamera(saved_); }

  TYN::cCamera camera_;
  TYN::cCamera* saved_ = nullptr;
};

TEST_F(FrustumTest, TheCameraSeesBoxesCarriedIntoTheMeshesSpace)
{
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    float min[3], max[3];  // mesh bounds
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int expected;
  };
  // At z = 10 the view reaches 10 x tan 35, about 7.0, to each side. The box at x = -7.5 spans
  // -8.5 to -6.5 and crosses that plane; at -9 its nearest side is -8, outside even at its far
  // face, where the edge is 7.7. Touching a plane does not count as inside: the box at the origin
  // ends exactly at z = 1 and is not seen.
  const Case cases[] = {
      {"ahead", {-1, -1, -1}, {1, 1, 1}, {0, 0, 10}, {}, {1, 1, 1}, 1},
      {"behind", {-1, -1, -1}, {1, 1, 1}, {0, 0, -10}, {}, {1, 1, 1}, 0},
      {"wholly before the near plane",
       {-0.4f, -0.4f, -0.4f},
       {0.4f, 0.4f, 0.4f},
       {0, 0, 0.5f},
       {},
       {1, 1, 1},
       0},
      {"touching the near plane", {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, {}, {1, 1, 1}, 0},
      {"straddling the near plane", {-1, -1, -1}, {1, 1, 1}, {0, 0, 0.5f}, {}, {1, 1, 1}, 1},
      {"straddling the left plane", {-1, -1, -1}, {1, 1, 1}, {-7.5f, 0, 10}, {}, {1, 1, 1}, 1},
      {"beyond the left plane", {-1, -1, -1}, {1, 1, 1}, {-9, 0, 10}, {}, {1, 1, 1}, 0},
      {"above the top plane", {-1, -1, -1}, {1, 1, 1}, {0, 9, 10}, {}, {1, 1, 1}, 0},
      {"beyond the far plane", {-1, -1, -1}, {1, 1, 1}, {0, 0, 1002}, {}, {1, 1, 1}, 0},
      {"across the far plane", {-1, -1, -1}, {1, 1, 1}, {0, 0, 1000.5f}, {}, {1, 1, 1}, 1},
      {"scaled into view", {-1, -1, -1}, {1, 1, 1}, {-12, 0, 10}, {}, {5, 1, 1}, 1},
      {"box off to the side", {20, -1, -1}, {22, 1, 1}, {0, 0, 10}, {}, {1, 1, 1}, 0},
      {"turned into view", {20, -1, -1}, {22, 1, 1}, {0, 0, 10}, {s, 0, -s, 0}, {1, 1, 1}, 1},
      {"turned behind", {20, -1, -1}, {22, 1, 1}, {0, 0, 10}, {s, 0, s, 0}, {1, 1, 1}, 0},
      {"flat (scale 0 along z) ahead", {-1, -1, -1}, {1, 1, 1}, {0, 0, 10}, {}, {1, 1, 0}, 1},
      {"flat and turned, ahead", {-1, -1, -1}, {1, 1, 1}, {0, 0, 10}, {s, 0, s, 0}, {1, 1, 0}, 1},
      {"scale 0 ahead", {-1, -1, -1}, {1, 1, 1}, {0, 0, 10}, {}, {0, 0, 0}, 1},
      {"scale 0 behind", {-1, -1, -1}, {1, 1, 1}, {0, 0, -10}, {}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the mesh in each turn, so the mesh is destroyed while its owner still
    // exists.
    MeshTestOwner owner;
    owner.SetLocalPosition(c.position);
    owner.SetLocalRotation(c.rotation);
    owner.SetLocalScale(c.scale);
    cMesh mesh(&owner);
    // Two opposite corners already give the wanted bounds. The maximum is repeated because a mesh
    // needs at least three vertices.
    FillPositions(mesh,
                  {c.min[0], c.min[1], c.min[2], c.max[0], c.max[1], c.max[2], c.max[0], c.max[1], c.max[2]});
    EXPECT_EQ(c.expected, mesh.InFrustum());
  }
}

TEST_F(FrustumTest, NoOwnerOrNoCameraSeesNothing)
{
  cMesh orphan(nullptr);
  // The box spans z 9 to 11, straight ahead of the camera. The same data is seen once it has an
  // owner, so the 0 here comes from the missing owner and the last 0 from the missing camera.
  FillPositions(orphan, {-1, -1, 9, 1, 1, 11, 0, 0, 10});
  EXPECT_EQ(0, orphan.InFrustum());
  MeshTestOwner owner;
  cMesh mesh(&owner);
  FillPositions(mesh, {-1, -1, 9, 1, 1, 11, 0, 0, 10});
  EXPECT_EQ(1, mesh.InFrustum());
  TYN::SetCurrentCamera(nullptr);
  EXPECT_EQ(0, mesh.InFrustum());
}

TEST_F(MeshTest, TheShadowTestSkipsSmallMeshesAndClipsTheRest)
{
  // A default Matrix4 is the identity, and the owner is not moved, so the mesh's coordinates are
  // tested directly against a clip cube from -1 to 1.
  cShader::SetShadowProjMatrix(Matrix4());
  struct Case {
    const char* what;
    uint32_t vertices;
    float x;  // where the box starts along x
    int expected;
  };
  // Below 20 vertices the mesh is reported as visible without a test, which is why the first row
  // gives 1 for a box that lies outside.
  const Case cases[] = {
      {"19 vertices beyond the clip cube", 19, 5, 1},
      {"20 vertices inside", 20, 0, 1},
      {"20 vertices beyond", 20, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> positions(size_t(c.vertices) * 3, 0.5f);
    // y and z stay at 0.5, inside the cube, so x alone decides. Twenty vertices run from 0 to
    // 0.19, or from 5 to 5.19.
    for (uint32_t v = 0; v < c.vertices; ++v) positions[3 * v] = c.x + 0.01f * v;
    cMesh mesh(&owner_);
    FillPositions(mesh, positions);
    EXPECT_EQ(c.expected, mesh.InShadowFrustum());
  }
}

TEST(AABBTest, PlaneAndClipVolume)
{
  AABB box;
  // SetExact stores the values unchanged, which the touching case needs; Set moves each side out
  // by 1e-4, as the last lines show.
  box.SetExact(-1, -1, -1, 1, 1, 1);
  // The farthest corner along +x is at x = 1.
  EXPECT_EQ(1, box.InPlane(Vector3(1, 0, 0), -0.5f));
  EXPECT_EQ(0, box.InPlane(Vector3(1, 0, 0), -1));  // touching: not inside
  EXPECT_EQ(1, box.InPlane(Vector3(-1, 0, 0), 1.5f));
  EXPECT_EQ(0, box.InPlane(Vector3(-1, 0, 0), -1.5f));

  Matrix4 identity;
  AABB around;
  around.SetExact(-5, -5, -5, 5, 5, 5);  // every corner outside, on both sides
  // A box is refused when all its corners lie beyond the same side of the volume. Here they are
  // split between opposite sides, so the box counts as visible although no corner is inside.
  EXPECT_EQ(1, around.InClipVolume(identity));
  AABB beyond;
  // All eight corners have y of 2 or more, beyond the side at 1, so this box is refused.
  beyond.SetExact(-0.5f, 2, -0.5f, 0.5f, 3, 0.5f);
  EXPECT_EQ(0, beyond.InClipVolume(identity));

  AABB widened;
  widened.Set(0, 0, 0, 1, 1, 1);
  EXPECT_FLOAT_EQ(-1e-4f, widened.minx);
  EXPECT_FLOAT_EQ(1 + 1e-4f, widened.maxz);
}

}  // namespace
