// The mesh memblock layout through a recording GL table: the bytes a mesh
// writes, meshes read back, truncated and inconsistent blocks refused with
// the mesh left as it was, buffers refilled or rebuilt, and the skinned flag.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "scene3d/Mesh.h"
#include "support/GLRecorder.h"
#include "support/MeshMemblocks.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::Bytes;
using tyn_test::GLRecorder;
using tyn_test::Set32;
using tyn_test::TakeReports;
typedef std::vector<std::string> Reports;

// The report is compared whole with this text, so a reworded message in the reader fails the cases
// that use it.
const char kTooSmall[] =
    "Failed to set mesh from memblock data, memblock is too small for the data it claims to contain";

// Fixture members are built before SetUp and outlive the meshes declared in a test body, so the
// recording table is in place for every GL call a mesh makes, its destructor included.
class MeshMemblock : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Error mode is set before the capture starts; the tests then read what a refused block
    // reported through TakeReports, which they expect to hold that block's report and nothing
    // older.
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override { tyn_test::CaptureReports(false); }

  // WriteToMemblock hands over an array that the caller owns. It is copied into a vector and
  // released with delete[], so callers can compare blocks without caring about ownership.
  static Bytes Write(const cMesh& mesh)
  {
    uint32_t size = 0;
    unsigned char* data = nullptr;
    mesh.WriteToMemblock(&size, &data);
    Bytes bytes(data, data + size);
    delete[] data;
    return bytes;
  }

  // Reads the block from a heap array of exactly its size, so that a read
  // past its end is one the sanitizers see.
  static void Read(cMesh& mesh, const Bytes& block)
  {
    // An empty block still gets one byte of storage, because the reader should see a real pointer
    // while the size passed on stays 0.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[block.size() ? block.size() : 1]);
    // The copy is skipped for an empty block: data() may then be null, and memcpy must not be
    // given a null pointer even for 0 bytes.
    if (!block.empty()) std::memcpy(exact.get(), block.data(), block.size());
    mesh.SetFromMemblock(uint32_t(block.size()), exact.get());
  }

  // Takes the attribute's own array rather than the interleaved vertices. Three vertices of a
  // four-byte colour give 12 bytes. The count is widened first so the product is not formed in 32
  // bits.
  static Bytes Data(const cVertexAttrib* a, uint32_t vertices)
  {
    return Bytes(a->m_pData, a->m_pData + size_t(vertices) * a->DataBytesPerVertex());
  }

  // Declared before owner_, so it is constructed first and destroyed last.
  GLRecorder recording_{GLRecorder::kRecordOnly};
  TYN::cMeshOwner owner_;
};

// Copies the bytes because an offset into the block need not be aligned for a uint32_t. There is
// no bounds check, so a test has to establish the block's size before it calls this.
uint32_t Word(const Bytes& b, size_t offset)
{
  uint32_t w;
  std::memcpy(&w, b.data() + offset, 4);
  return w;
}

float FloatAt(const Bytes& b, size_t offset)
{
  float f;
  std::memcpy(&f, b.data() + offset, 4);
  return f;
}

// A box's worth of "position", "normal", "uv" and a normalised 4-byte
// "color": 24 vertices and 36 indices.
void FillBox(cMesh& mesh)
{
  std::vector<float> positions, normals, uvs;
  Bytes colours;
  // Positions, uvs and colours differ from vertex to vertex, so a wrong stride or offset shows up
  // as a wrong value. v / 32 is exact in a float, which lets the tests compare with EXPECT_EQ, and
  // 3 * v ends at 69, within a byte.
  for (int v = 0; v < 24; ++v) {
    positions.insert(positions.end(), {float(v), v + 0.5f, -float(v)});
    normals.insert(normals.end(), {0, 1, 0});
    uvs.insert(uvs.end(), {v / 32.0f, 1});
    colours.insert(colours.end(), {(unsigned char)v, (unsigned char)(2 * v), (unsigned char)(3 * v), 255});
  }
  std::vector<uint32_t> indices;
  // The indices wrap at the vertex count, so they stay in range: entry 30 is 6 and entry 35 is 11.
  for (uint32_t i = 0; i < 36; ++i) indices.push_back(i % 24);
  // The vertex count comes first, since AddAttribute is given no length and has to rely on it to
  // know how much of each array to read.
  mesh.BeginVertexData(24);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions.data());
  mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, normals.data());
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, uvs.data());
  mesh.AddAttribute("color", cVertexAttrib::kUByte, 4, true, colours.data());
  mesh.SetIndices(indices.data(), 36);
  mesh.ProcessVertexData(false);
}

// ------------------------------------------------------------- writing

TEST_F(MeshMemblock, AMeshWritesHeaderDescriptorsVerticesAndIndices)
{
  cMesh mesh(&owner_);
  FillBox(mesh);
  const Bytes b = Write(mesh);
  // 24 bytes of header, 48 of descriptors, 24 x 36 = 864 of vertices and 36 x 4 = 144 of indices.
  // The test stops here on a mismatch because the reads below use fixed offsets.
  ASSERT_EQ(b.size(), 1080u);
  // Vertex count, index count, attribute count, stride (12 + 12 + 8 + 4), start of the vertices
  // (24 + 48) and start of the indices (72 + 864).
  const uint32_t header[6] = {24, 36, 4, 36, 72, 936};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(b, 4 * i), header[i]) << i;

  Bytes descriptors;
  // A descriptor is four bytes followed by its name field. "position" has 8 characters and needs a
  // ninth byte for the zero, so its field grows to 12; the four descriptors take 16 + 12 + 8 + 12
  // = 48 bytes.
  tyn_test::PutDescriptor(descriptors, 0, 3, "position", 12);
  tyn_test::PutDescriptor(descriptors, 0, 3, "normal", 8);
  tyn_test::PutDescriptor(descriptors, 0, 2, "uv", 4);
  tyn_test::PutDescriptor(descriptors, 1, 4, "color", 8, 1);
  EXPECT_EQ(Bytes(b.begin() + 24, b.begin() + 72), descriptors);

  // Vertex 5 at 72 + 5 x 36: position, normal, uv, then the colour word.
  const size_t v5 = 72 + 5 * 36;
  EXPECT_EQ(FloatAt(b, v5), 5);
  EXPECT_EQ(FloatAt(b, v5 + 4), 5.5f);
  EXPECT_EQ(FloatAt(b, v5 + 8), -5);
  EXPECT_EQ(FloatAt(b, v5 + 16), 1);
  EXPECT_EQ(FloatAt(b, v5 + 24), 5 / 32.0f);
  EXPECT_EQ(Bytes(b.begin() + v5 + 32, b.begin() + v5 + 36), (Bytes{5, 10, 15, 255}));
  // Entry 30 holds 30 % 24 = 6, and the last word of the block, entry 35, holds 11.
  EXPECT_EQ(Word(b, 936 + 4 * 30), 6u);
  EXPECT_EQ(Word(b, 1076), 11u);
}

TEST_F(MeshMemblock, NameFieldsHoldTheNameAndAtLeastOneZero)
{
  // The field length is a single byte and a multiple of 4, so 252 is the largest it can be, which
  // leaves 251 bytes of name before the zero. 251 characters just fit and 300 are cut to 251.
  // After 250 characters a two-byte one would end at 252, so it is dropped whole.
  const std::string long251(251, 'a'), long300(300, 'b');
  struct Case {
    std::string name;
    int field;
    std::string kept;
  } const cases[] = {
      {"uv1", 4, "uv1"},
      {"abcd", 8, "abcd"},
      {"abcdefg", 8, "abcdefg"},
      {long251, 252, long251},
      {long300, 252, long300.substr(0, 251)},
      // A longer name is cut before the character that crosses the limit.
      {std::string(250, 'c') + "\xC3\xA9", 252, std::string(250, 'c')},
      {std::string(249, 'd') + "\xE2\x82\xAC", 252, std::string(249, 'd')},
  };
  cMesh mesh(&owner_);
  mesh.BeginVertexData(3);
  // Null data is enough here because the checks concern names alone, and the block can be written
  // without ProcessVertexData.
  for (const Case& c : cases) mesh.AddAttribute(c.name.c_str(), cVertexAttrib::kFloat, 1, false, nullptr);
  const Bytes b = Write(mesh);
  size_t at = 24;
  for (const Case& c : cases) {
    EXPECT_EQ(b[at + 3], c.field) << c.kept;
    Bytes field;
    tyn_test::PutDescriptor(field, 0, 1, c.kept, c.field);
    EXPECT_EQ(Bytes(b.begin() + long(at), b.begin() + long(at + 4 + c.field)), field) << c.kept;
    // Steps over the four descriptor bytes and the name field. After the last case the sum must
    // equal the header's start of the vertices.
    at += 4 + c.field;
  }
  EXPECT_EQ(Word(b, 16), at);
}

// ------------------------------------------------------------- reading

TEST_F(MeshMemblock, AMeshWrittenAndReadBackIsTheSame)
{
  cMesh box(&owner_);
  FillBox(box);
  // Three bytes of a colour: the word of the layout holds them and a zero.
  const unsigned char rgb[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  cMesh odd(&owner_);
  const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  odd.BeginVertexData(3);
  odd.AddAttribute("position", cVertexAttrib::kFloat, 3, false, xyz);
  odd.AddAttribute("rgb", cVertexAttrib::kUByte, 3, false, rgb);
  odd.ProcessVertexData(false);
  const Bytes oddBlock = Write(odd);
  // The two descriptors take 16 and 8 bytes, so the vertices start at 24 + 24 = 48 and the colour
  // word follows the 12 bytes of position.
  EXPECT_EQ(Bytes(oddBlock.begin() + 48 + 12, oddBlock.begin() + 48 + 16), (Bytes{10, 20, 30, 0}));

  // The box covers floats, normalised bytes and indices; the odd mesh covers a padded three-byte
  // attribute and, having no indices, an empty index list.
  for (const cMesh* source : {&box, &odd}) {
    const Bytes written = Write(*source);
    cMesh copy(&owner_);
    Read(copy, written);
    EXPECT_TRUE(TakeReports().empty());
    ASSERT_EQ(copy.GetAttribCount(), source->GetAttribCount());
    ASSERT_EQ(copy.GetVertexCount(), source->GetVertexCount());
    for (unsigned i = 0; i < copy.GetAttribCount(); ++i) {
      const cVertexAttrib* a = copy.GetAttrib(i);
      const cVertexAttrib* s = source->GetAttrib(i);
      EXPECT_STREQ(a->m_sName.GetStr(), s->m_sName.GetStr());
      EXPECT_EQ(a->m_iType, s->m_iType);
      EXPECT_EQ(a->m_iComponents, s->m_iComponents);
      EXPECT_EQ(a->m_iNormalise, s->m_iNormalise);
      EXPECT_EQ(Data(a, copy.GetVertexCount()), Data(s, source->GetVertexCount())) << a->m_sName.GetStr();
    }
    ASSERT_EQ(copy.GetIndexCount(), source->GetIndexCount());
    EXPECT_EQ(std::vector<uint32_t>(copy.GetIndices(), copy.GetIndices() + copy.GetIndexCount()),
              std::vector<uint32_t>(source->GetIndices(), source->GetIndices() + source->GetIndexCount()));
    // Reading alone leaves a chunk behind, with no call to ProcessVertexData.
    EXPECT_EQ(copy.GetChunkCount(), 1u);
    EXPECT_EQ(copy.GetStride(), source->GetStride());
    // Writing the copy again must give the same bytes, which also covers header fields and padding
    // that the comparisons above do not look at.
    EXPECT_EQ(Write(copy), written);
  }
}

TEST_F(MeshMemblock, TheReaderUsesItsOwnSumsNotTheHeaderOffsets)
{
  Bytes block = tyn_test::TriangleMeshMemblock();
  // Stride and both data offsets are overwritten with nonsense. The data is still found because
  // the positions follow from the counts and descriptors: vertices at 24 + 16 + 12 = 52, and
  // indices at 52 + 3 x 16 = 100.
  Set32(block, 12, 1000);
  Set32(block, 16, 7);
  Set32(block, 20, 0xFFFFFFFF);
  cMesh mesh(&owner_);
  Read(mesh, block);
  EXPECT_TRUE(TakeReports().empty());
  ASSERT_EQ(mesh.GetAttribCount(), 2u);
  EXPECT_EQ(mesh.GetAttrib(0)->GetFloats()[3], 1);
  EXPECT_EQ(Data(mesh.GetAttrib(1), 3), (Bytes{0, 20, 30, 255, 80, 20, 30, 255, 160, 20, 30, 255}));
  EXPECT_EQ(mesh.GetAttrib(1)->m_iNormalise, 1);
  EXPECT_EQ(std::vector<uint32_t>(mesh.GetIndices(), mesh.GetIndices() + 3),
            (std::vector<uint32_t>{2, 1, 0}));
}

TEST_F(MeshMemblock, BrokenBlocksAreRefusedAndLeaveTheMeshAsItWas)
{
  const Bytes good = tyn_test::TriangleMeshMemblock();
  // The good block with header words changed, cut to a size.
  auto With = [&](std::vector<std::pair<size_t, uint32_t>> words, size_t size = 0) {
    Bytes b = good;
    for (const auto& w : words) Set32(b, w.first, w.second);
    if (size) b.resize(size);
    return b;
  };
  auto Byte = [&](size_t offset, unsigned char value) {
    Bytes b = good;
    b[offset] = value;
    return b;
  };
  // A descriptor whose "boneindices" name runs past the block.
  Bytes cutName;
  tyn_test::PutHeader(cutName, 0, 0, 1, 4, 40, 0);
  tyn_test::PutDescriptor(cutName, 1, 4, "boneindices", 12);
  // Leaves four of the twelve name bytes that the descriptor promises.
  cutName.resize(24 + 4 + 4);
  // No attribute, yet vertices.
  Bytes bare;
  tyn_test::PutHeader(bare, 3, 0, 0, 0, 24, 0);
  const std::string count =
      "Failed to set mesh from memblock data, vertex attribute count must be between 0 and 255";
  const std::string components =
      "Failed to set mesh from memblock data, vertex attribute component count must be between 1 and 4";
  const std::string indices =
      "Failed to set mesh from memblock data, indices must be less than the number of vertices";
  // In the case that joins both kinds of data, 0x0FFFFFFF x 16 is 0xFFFFFFF0, which still fits 32
  // bits; the 16 bytes of four indices bring it to 2^32. The sums therefore have to be made in
  // more than 32 bits.
  struct Case {
    const char* name;
    Bytes block;
    std::string report;
  } const cases[] = {
      {"shorter than the header", Bytes(good.begin(), good.begin() + 20), kTooSmall},
      {"attribute count -1", With({{8, 0xFFFFFFFF}}), count},
      {"attribute count 256", With({{8, 256}}), count},
      {"attribute count 0x80000002, low byte 2", With({{8, 0x80000002}}), count},
      {"a descriptor cut before its name", Bytes(good.begin(), good.begin() + 24 + 6), kTooSmall},
      {"a name field past the end", cutName, kTooSmall},
      {"data type 2", Byte(24, 2),
       "Failed to set mesh from memblock data, vertex attribute data type must be 0 or 1"},
      {"no components", Byte(25, 0), components},
      {"5 components", Byte(40 + 1, 5), components},
      {"a name field of 6 bytes", Byte(24 + 3, 6),
       "Failed to set mesh from memblock data, vertex attribute name length must be a multiple of 4"},
      {"one byte short of its indices", Bytes(good.begin(), good.end() - 1), kTooSmall},
      {"one byte short of its vertices", Bytes(good.begin(), good.begin() + 52 + 47), kTooSmall},
      // 0x10000000 vertices of 16 bytes take 2^32 bytes: 0 in 32 bits.
      {"vertex data of 4 GB", With({{0, 0x10000000}, {4, 0}}, 52), kTooSmall},
      // 0x40000000 indices of 4 bytes take 2^32 bytes: 0 in 32 bits.
      {"index data of 4 GB", With({{4, 0x40000000}}, 100), kTooSmall},
      // Vertex and index data that together pass 4 GB.
      {"vertex and index data of 4 GB", With({{0, 0x0FFFFFFF}, {4, 4}}, 64), kTooSmall},
      {"vertices without attributes", bare,
       "Failed to set mesh from memblock data, vertices need at least one vertex attribute"},
      {"an index of 3 with 3 vertices", With({{good.size() - 4, 3}}), indices},
      {"an index of 0xFFFFFFFF", With({{good.size() - 8, 0xFFFFFFFF}}), indices},
  };

  cMesh mesh(&owner_);
  // The value 5 sets this mesh's positions apart from those in the refused blocks, so even a
  // partial takeover would change what Write returns.
  Read(mesh, tyn_test::TriangleMeshMemblock(5));
  ASSERT_TRUE(TakeReports().empty());
  const Bytes before = Write(mesh);
  const uint32_t buffer = mesh.GetChunkVertexBuffer(0);
  // Empties the log of the calls made by the good read, so the check in the loop sees what a
  // refused block caused.
  GLRecorder::Take();
  for (const Case& c : cases) {
    Read(mesh, c.block);
    EXPECT_EQ(TakeReports(), Reports{c.report}) << c.name;
    EXPECT_EQ(Write(mesh), before) << c.name;
    EXPECT_EQ(mesh.GetChunkVertexBuffer(0), buffer) << c.name;
    EXPECT_TRUE(GLRecorder::Take().empty()) << c.name;
    EXPECT_EQ(mesh.GetFlags() & cMesh::kSkinned, 0u) << c.name;
  }
}

TEST_F(MeshMemblock, TheSameLayoutRefillsTheBuffersAndANewCountRebuildsThem)
{
  cMesh mesh(&owner_);
  Read(mesh, tyn_test::TriangleMeshMemblock(1));
  const uint32_t vertexBuffer = mesh.GetChunkVertexBuffer(0);
  const uint32_t indexBuffer = mesh.GetChunkIndexBuffer(0);
  GLRecorder::Take();

  Read(mesh, tyn_test::TriangleMeshMemblock(2));
  EXPECT_EQ(mesh.GetAttrib(0)->GetFloats()[3], 2);
  EXPECT_EQ(mesh.GetChunkVertexBuffer(0), vertexBuffer);
  EXPECT_EQ(mesh.GetChunkIndexBuffer(0), indexBuffer);
  EXPECT_TRUE(GLRecorder::Of("GenBuffers").empty());
  EXPECT_TRUE(GLRecorder::Of("DeleteBuffers").empty());
  const std::vector<tyn_test::GLCall> fills = GLRecorder::Of("BufferData");
  // The order is vertex buffer, then index buffer.
  ASSERT_EQ(fills.size(), 4u);  // each buffer orphaned, then filled
  EXPECT_EQ(fills[0].values[2], 0);
  // Offset 16 is the x of vertex 1, one stride into the new data.
  EXPECT_EQ(FloatAt(fills[1].bytes, 16), 2);

  // Four vertices without indices: new buffers.
  Bytes four;
  // The vertices start at 24 + 16 = 40: the header, four descriptor bytes and the 12-byte name
  // field.
  tyn_test::PutHeader(four, 4, 0, 1, 12, 40, 0);
  tyn_test::PutDescriptor(four, 0, 3, "position", 12);
  for (int i = 0; i < 12; ++i) tyn_test::PutFloat(four, float(i));
  GLRecorder::Take();
  Read(mesh, four);
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_EQ(mesh.GetVertexCount(), 4u);
  EXPECT_EQ(mesh.GetAttribCount(), 1u);
  EXPECT_EQ(mesh.GetIndexCount(), 0u);
  // The index buffer goes as well, as the new data has no indices, and its name reads 0
  // afterwards.
  EXPECT_EQ(GLRecorder::Of("DeleteBuffers").size(), 2u);
  EXPECT_NE(mesh.GetChunkVertexBuffer(0), vertexBuffer);
  EXPECT_EQ(mesh.GetChunkIndexBuffer(0), 0u);
}

TEST_F(MeshMemblock, BoneIndicesMakeTheMeshSkinned)
{
  Bytes skinned;
  // Stride 12 + 4 = 16, and the vertices start at 24 + 16 + 16 = 56.
  tyn_test::PutHeader(skinned, 3, 0, 2, 16, 56, 0);
  tyn_test::PutDescriptor(skinned, 0, 3, "position", 12);
  tyn_test::PutDescriptor(skinned, 1, 4, "boneindices", 12);
  for (int i = 0; i < 3 * 4; ++i) tyn_test::Put32(skinned, 0);
  cMesh mesh(&owner_);
  Read(mesh, skinned);
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_NE(mesh.GetFlags() & cMesh::kSkinned, 0u);

  // A block without bone indices takes the flag away again.
  Read(mesh, tyn_test::TriangleMeshMemblock());
  EXPECT_EQ(mesh.GetFlags() & cMesh::kSkinned, 0u);

  // A failure after the descriptor still leaves the flag it set.
  skinned.resize(skinned.size() - 1);
  Read(mesh, skinned);
  EXPECT_EQ(TakeReports(), Reports{kTooSmall});
  EXPECT_NE(mesh.GetFlags() & cMesh::kSkinned, 0u);
  EXPECT_EQ(mesh.GetAttribCount(), 2u);
  EXPECT_STREQ(mesh.GetAttrib(1)->m_sName.GetStr(), "color");
}

}  // namespace
