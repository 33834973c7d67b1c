// cMesh: construction and copies, vertex attributes, the interleaved GL
// buffers, the stage and shader setters, the queries of the shader
// generator, the vertex transforms, collision triangles and bone bounds.
// The shader choice and the draw are in MeshDraw.cpp.
#include "scene3d/Mesh.h"

#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "render/GLFunctions.h"
#include "render/Image.h"
#include "render/MeshShaderGen.h"
#include "render/Renderer.h"
#include "render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The slot order: position, normal, uv, uv1, tangent, binormal, color.
const char* SlotName(int slot)
{
  // Indexed by cMesh::Slot, so the order must follow that enum. ProcessVertexData compares
  // attribute names with these strings exactly, case included.
  static const char* const names[cMesh::kSlotCount] = {"position", "normal",   "uv",   "uv1",
                                                       "tangent",  "binormal", "color"};
  return names[slot];
}

// The largest interleaved vertex: stride and offsets are kept in 8 bits.
const uint32_t kMaxStride = 252;

// Words an attribute takes in the interleaved vertex.
uint32_t WordsOf(const cVertexAttrib* a)
{
  // A float takes a word per component, while unsigned bytes share one word however many there
  // are: three floats give 3, four bytes give 1. This keeps every attribute on a 4-byte boundary.
  return a->m_iType == cVertexAttrib::kFloat ? a->m_iComponents : 1;
}

bool NameIs(const cVertexAttrib* a, const char* name) { return std::strcmp(a->m_sName.GetStr(), name) == 0; }

// Reads up to three components of vertex v of a float attribute (missing
// ones are 0), and writes back only the components the attribute has.
Vector3 ReadVector(const cVertexAttrib* a, uint32_t v)
{
  // The data of one attribute is packed without gaps, so vertex v starts v times the component
  // count into it: vertex 2 of a "uv" with two components starts at float 4.
  const float* p = a->GetFloats() + size_t(v) * a->m_iComponents;
  const int n = a->m_iComponents;
  return Vector3(p[0], n > 1 ? p[1] : 0, n > 2 ? p[2] : 0);
}

// The counterpart of ReadVector. A fourth component is neither read nor written, so it keeps its
// value through a transform.
void WriteVector(cVertexAttrib* a, uint32_t v, const Vector3& value)
{
  float* p = a->GetFloats() + size_t(v) * a->m_iComponents;
  const int n = a->m_iComponents;
  p[0] = value.x;
  if (n > 1) p[1] = value.y;
  if (n > 2) p[2] = value.z;
}

// Runs f on every vertex of the float attributes named in `names`; true when
// some attribute was changed.
template <typename F>
bool TransformVectors(const std::vector<cVertexAttrib*>& attribs, uint32_t vertexCount,
                      std::initializer_list<const char*> names, F f)
{
  bool changed = false;
  for (cVertexAttrib* a : attribs) {
    // Byte attributes are passed over because GetFloats gives null for them, and so are attributes
    // whose data was freed by ReleaseRawData.
    if (a->m_iType != cVertexAttrib::kFloat || !a->m_pData || a->m_iComponents == 0) continue;
    bool named = false;
    for (const char* name : names) named = named || NameIs(a, name);
    if (!named) continue;
    for (uint32_t v = 0; v < vertexCount; ++v) {
      Vector3 value = ReadVector(a, v);
      f(value);
      WriteVector(a, v, value);
    }
    changed = true;
  }
  return changed;
}

}  // namespace

// ------------------------------------------------------------ node planes

namespace TYN {

// For example, a node at (5, 0, 0) with scale 2 and no rotation turns the world plane n = (1, 0,
// 0), d = -3 into the normal (2, 0, 0) and distance 2. The local point x = -1 is at 3 in the
// world, and both forms give 0 there. The local normal is not of unit length, so only the sign of
// the result is comparable with a distance.
void PlaneToNodeSpace(cNode& node, const Vector3& n, float d, Vector3& localNormal, float& localDistance)
{
  // A local point x is at T + R (s x) in the world, so n . world + d equals
  // (s R^-1 n) . x + (n . T + d). No division by the scale: a node of scale
  // 0 on an axis still gets a plane that can be tested.
  Vector3 r = n;
  // The conjugate of a unit quaternion is its inverse, so this undoes the node's rotation.
  r.RotateByQuaternion(node.GetWorldRotation().Conjugate());
  localNormal = r * node.GetWorldScale();
  localDistance = d + n.Dot(node.GetWorldPosition());
}

}  // namespace TYN

// ---------------------------------------------------------- construction

cMesh::cMesh(TYN::cMeshOwner* owner) : m_pOwner(owner)
{
  // Offset 0 and scale 1 leave the texture coordinates of a stage unchanged.
  for (int i = 0; i < 8; ++i) {
    m_fUVOffsetU[i] = m_fUVOffsetV[i] = 0;
    m_fUVScaleU[i] = m_fUVScaleV[i] = 1;
  }
  for (uint8_t& s : m_iSlots) s = kNoSlot;
}

// Starts from the plain constructor, so whatever is not copied below keeps its default: the name,
// the point lights and the active shader are not taken over.
cMesh::cMesh(TYN::cMeshOwner* owner, const cMesh* source, int mode) : cMesh(owner)
{
  m_Bounds = source->m_Bounds;
  m_fRadius = source->m_fRadius;
  for (int i = 0; i < 8; ++i) {
    m_pImages[i] = source->m_pImages[i];
    m_fUVOffsetU[i] = source->m_fUVOffsetU[i];
    m_fUVOffsetV[i] = source->m_fUVOffsetV[i];
    m_fUVScaleU[i] = source->m_fUVScaleU[i];
    m_fUVScaleV[i] = source->m_fUVScaleV[i];
  }
  m_fNormalScaleU = source->m_fNormalScaleU;
  m_fNormalScaleV = source->m_fNormalScaleV;
  m_fImportScale = source->m_fImportScale;
  m_iFlags = source->m_iFlags;
  m_pBaseShader = source->m_pBaseShader;
  // Both meshes release the base shader on their own, so the copy needs a reference of its own.
  if (m_pBaseShader) m_pBaseShader->AddRef();

  if (mode == kInstance) {
    // An instance of an instance points at the mesh that really holds the data. DataMesh follows a
    // single link, so chains must not form.
    m_pSharedSource = source->m_pSharedSource ? source->m_pSharedSource : source;
    return;
  }

  // A clone of an instance keeps drawing the same shared source. Such a source has no attributes
  // of its own to copy, which is why the rebuild at the end depends on the list.
  m_pSharedSource = source->m_pSharedSource;
  m_iNumVertices = source->m_iNumVertices;
  SetIndices(source->m_pIndices, source->m_iNumIndices);
  m_iStride = source->m_iStride;
  for (int i = 0; i < kSlotCount; ++i) m_iSlots[i] = source->m_iSlots[i];
  for (const cVertexAttrib* from : source->m_Attribs) {
    cVertexAttrib* a = new cVertexAttrib();
    a->m_sName.SetStr(from->m_sName.GetStr());
    a->m_iType = from->m_iType;
    a->m_iShaderLoc = from->m_iShaderLoc;
    a->m_iComponents = from->m_iComponents;
    a->m_iOffset = from->m_iOffset;
    a->m_iNormalise = from->m_iNormalise;
    if (from->m_pData) {
      // The size uses this mesh's vertex count, which therefore has to be copied before the
      // attributes.
      const size_t bytes = size_t(m_iNumVertices) * from->DataBytesPerVertex();
      a->m_pData = new unsigned char[bytes];
      std::memcpy(a->m_pData, from->m_pData, bytes);
    }
    m_Attribs.push_back(a);
  }
  // GL buffers are not shared between clones: they are built anew from the copied attributes. With
  // no attributes the call would only report an error.
  if (!m_Attribs.empty()) ProcessVertexData(false);
}

cMesh::~cMesh()
{
  // The chunks hold GL buffer names, so destroying a mesh needs the GL context too.
  // ClearAttributes has emptied the list by the time ReleaseRawData runs, which then frees just
  // the indices.
  DeleteChunks();
  ReleaseShaders();
  ClearAttributes();
  ReleaseRawData();
}

void cMesh::ReleaseShaders()
{
  if (m_pActiveShader) m_pActiveShader->Release();
  if (m_pBaseShader) m_pBaseShader->Release();
  // Cleared so that a second call releases nothing twice.
  m_pActiveShader = m_pBaseShader = nullptr;
}

void cMesh::DeleteChunks()
{
  for (cChunk& c : m_Chunks) {
    // Name 0 means the buffer was not created, as with the index buffer of a mesh without indices.
    if (c.m_iVertexBuffer) cRenderer::DeleteBuffer(c.m_iVertexBuffer);
    if (c.m_iIndexBuffer) cRenderer::DeleteBuffer(c.m_iIndexBuffer);
  }
  m_Chunks.clear();
  m_bHaveBuffers = false;
}

void cMesh::ClearSubstitutes()
{
  while (m_pSubstitutes) {
    cSubstitute* next = m_pSubstitutes->m_pNext;
    delete m_pSubstitutes;
    m_pSubstitutes = next;
  }
}

// ------------------------------------------------------------ vertex data

void cMesh::ClearAttributes()
{
  // The kept attribute pointers were derived from the attributes deleted here, so they must be
  // read again.
  m_iNumBindings = -1;
  for (cVertexAttrib* a : m_Attribs) delete a;
  m_Attribs.clear();
  ClearSubstitutes();
  for (uint8_t& s : m_iSlots) s = kNoSlot;
  m_iFlags &= ~kSkinned;
  m_iFlags |= kVisible | kCollision;
}

void cMesh::ReleaseRawData()
{
  for (cVertexAttrib* a : m_Attribs) a->FreeData();
  delete[] m_pIndices;
  m_pIndices = nullptr;
  m_iNumIndices = 0;
}

void cMesh::BeginVertexData(uint32_t vertexCount)
{
  // The GL chunks are left alone: the old buffers stay until ProcessVertexData replaces them.
  ClearAttributes();
  ReleaseRawData();
  m_iNumVertices = vertexCount;
}

// The data is sized by the current vertex count, so BeginVertexData has to come first. The caller
// keeps its own array, and the mesh owns the attribute returned.
cVertexAttrib* cMesh::AddAttribute(const char* name, int type, int components, bool normalise,
                                   const void* data)
{
  if (components < 1 || components > 4) return nullptr;
  if (type != cVertexAttrib::kFloat && type != cVertexAttrib::kUByte) return nullptr;
  // Slots store attribute indices in 8 bits with 0xFF for none, so the highest usable index is
  // 254.
  if (m_Attribs.size() >= 255) return nullptr;
  cVertexAttrib* a = new cVertexAttrib();
  a->m_sName.SetStr(name ? name : "");
  a->m_iType = (uint8_t)type;
  a->m_iComponents = (uint8_t)components;
  a->m_iNormalise = normalise ? 1 : 0;
  const size_t bytes = size_t(m_iNumVertices) * a->DataBytesPerVertex();
  // The parentheses zero the array, which is what an attribute added without data holds.
  a->m_pData = new unsigned char[bytes]();
  if (data && bytes) std::memcpy(a->m_pData, data, bytes);
  if (NameIs(a, "boneindices")) m_iFlags |= kSkinned;
  m_Attribs.push_back(a);
  m_iNumBindings = -1;
  return a;
}

// Null or a count of 0 leaves the mesh without indices. The values are not checked here:
// BuildBuffers refuses a count that is not a multiple of 3 or an index beyond the vertices.
void cMesh::SetIndices(const uint32_t* indices, uint32_t count)
{
  delete[] m_pIndices;
  m_pIndices = nullptr;
  m_iNumIndices = 0;
  if (!indices || count == 0) return;
  m_pIndices = new uint32_t[count];
  std::memcpy(m_pIndices, indices, size_t(count) * sizeof(uint32_t));
  m_iNumIndices = count;
}

// Lays out the attributes, fills one interleaved array while measuring bounds and radius, then
// passes it to BuildBuffers and uploads only if that accepts it. It has to run after a change to
// the attribute data or indices for the change to reach the GL buffers.
void cMesh::ProcessVertexData(bool update)
{
  m_iNumBindings = -1;
  uint32_t words = 0;
  // Position and normal of three floats, uv of two and a byte color make 3 + 3 + 2 + 1 = 9 words,
  // a stride of 36 bytes with the color at offset 32.
  for (const cVertexAttrib* a : m_Attribs) words += WordsOf(a);

  for (uint8_t& s : m_iSlots) s = kNoSlot;
  for (size_t i = 0; i < m_Attribs.size(); ++i) {
    for (int s = 0; s < kSlotCount; ++s) {
      // The first attribute of a name takes the slot, and later ones of the same name are
      // interleaved but have no slot.
      if (m_iSlots[s] == kNoSlot && NameIs(m_Attribs[i], SlotName(s))) m_iSlots[s] = (uint8_t)i;
    }
  }

  // Checked before the offsets are written, since they are cast to 8 bits. Within the limit the
  // last offset is at most 248, so 0xFF stays free to mean not interleaved.
  if (words * 4 > kMaxStride) {
    TYN::ReportErrorText("vertex stride must not exceed 252 bytes");
    return;
  }
  // Vertices of no attributes hold nothing to draw, however many they are.
  if (words == 0) {
    TYN::ReportErrorText("vertex array must have at least one vertex attribute");
    m_iNumVertices = 0;
    return;
  }
  uint32_t offset = 0;
  for (cVertexAttrib* a : m_Attribs) {
    a->m_iOffset = (uint8_t)(offset * 4);
    offset += WordsOf(a);
  }

  const cVertexAttrib* position =
      m_iSlots[kSlotPosition] != kNoSlot ? m_Attribs[m_iSlots[kSlotPosition]] : nullptr;
  // Without float positions that still have their data, the vertices add nothing to the box and
  // the radius is 0.
  const bool bounded = position && position->m_iType == cVertexAttrib::kFloat && position->m_pData;
  AABB box;
  float largest = 0;

  // Starts as zeros, so an attribute whose data was freed reaches the buffer as zeros while the
  // pointer still moves past its place.
  std::vector<uint32_t> interleaved(size_t(m_iNumVertices) * words, 0);
  uint32_t* out = interleaved.data();
  for (uint32_t v = 0; v < m_iNumVertices; ++v) {
    for (const cVertexAttrib* a : m_Attribs) {
      if (a->m_iType == cVertexAttrib::kFloat) {
        if (a->m_pData) std::memcpy(out, a->GetFloats() + size_t(v) * a->m_iComponents, 4 * a->m_iComponents);
        out += a->m_iComponents;
      } else {
        uint32_t word = 0;
        if (a->m_pData) {
          const unsigned char* b = a->GetBytes() + size_t(v) * a->m_iComponents;
          // The first component goes into the lowest byte: 1, 2, 3, 4 become 0x04030201.
          // Components the attribute lacks stay 0.
          for (int c = 0; c < a->m_iComponents; ++c) word |= uint32_t(b[c]) << (8 * c);
        }
        *out++ = word;
      }
    }
    if (bounded) {
      const Vector3 p = ReadVector(position, v);
      box.minx = std::min(box.minx, p.x);
      box.miny = std::min(box.miny, p.y);
      box.minz = std::min(box.minz, p.z);
      box.maxx = std::max(box.maxx, p.x);
      box.maxy = std::max(box.maxy, p.y);
      box.maxz = std::max(box.maxz, p.z);
      largest = std::max(largest, p.SqrLength());
    }
  }
  m_Bounds = box;
  // The radius is measured from the mesh's origin, not from the centre of the box. Comparing
  // squares leaves one root for the end: a farthest vertex at (3, 4, 0) gives 25 and a radius of
  // 5.
  m_fRadius = TYN::Sqrt(largest);

  if (BuildBuffers(interleaved.data(), m_iNumVertices, words * 4, m_pIndices, m_iNumIndices, update)) {
    UploadBuffers();
  }
  for (cChunk& c : m_Chunks) {
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    // The data is in the GL buffers by now.
    std::vector<unsigned char>().swap(c.m_VertexData);
    std::vector<unsigned char>().swap(c.m_IndexData);
  }
}

// All refusals come before the first change to the mesh, so after a false the earlier chunks,
// stride and index width still belong together. This only prepares CPU copies: UploadBuffers must
// follow.
bool cMesh::BuildBuffers(const void* data, uint32_t vertexCount, uint32_t stride, const uint32_t* indices,
                         uint32_t indexCount, bool update)
{
  if (stride % 4 != 0) {
    TYN::ReportErrorText("vertex stride must be a multiple of 4");
    return false;
  }
  if (indexCount % 3 != 0) {
    TYN::ReportErrorText("number of indices must be a multiple of 3");
    return false;
  }
  if (vertexCount < 3) {
    TYN::ReportErrorText("vertex array must contain at least 3 vertices");
    return false;
  }
  const bool indexed = indices && indexCount > 0;
  if (indexed) {
    for (uint32_t i = 0; i < indexCount; ++i) {
      // An index past the vertices would make the GL read outside the vertex buffer.
      if (indices[i] >= vertexCount) {
        TYN::ReportErrorText("indices must be less than the number of vertices");
        return false;
      }
    }
  }

  m_iStride = stride;
  m_iNumBindings = -1;
  // With update set the chunk stays, and with it the names of its GL buffers, which UploadBuffers
  // then refills instead of generating new ones.
  if (!update) DeleteChunks();
  m_iFlags &= ~kIndices32;
  if (m_Chunks.empty()) m_Chunks.resize(1);
  cChunk& c = m_Chunks[0];
  const size_t bytes = size_t(vertexCount) * stride;
  c.m_VertexData.resize(bytes);
  if (bytes) std::memcpy(c.m_VertexData.data(), data, bytes);
  c.m_iVertexCount = vertexCount;
  c.m_iIndexCount = indexed ? indexCount : 0;
  if (!indexed) {
    c.m_IndexData.clear();
    // A refilled mesh may have had indices before, so the index buffer left over from then is
    // dropped.
    if (c.m_iIndexBuffer) cRenderer::DeleteBuffer(c.m_iIndexBuffer);
    c.m_iIndexBuffer = 0;
  } else if (vertexCount > kMax16BitVertices) {
    // At exactly 65536 vertices the highest index is 65535, which still fits 16 bits. From 65537
    // on the 32-bit form is needed.
    m_iFlags |= kIndices32;
    c.m_IndexData.resize(size_t(indexCount) * 4);
    std::memcpy(c.m_IndexData.data(), indices, size_t(indexCount) * 4);
  } else {
    c.m_IndexData.resize(size_t(indexCount) * 2);
    for (uint32_t i = 0; i < indexCount; ++i) {
      const uint16_t low = (uint16_t)(indices[i] & 0xFFFF);
      // The vector holds plain bytes, so each 16-bit index is copied in at byte 2i instead of
      // being written through a cast pointer.
      std::memcpy(c.m_IndexData.data() + 2 * size_t(i), &low, 2);
    }
  }
  return true;
}

namespace {

// Generates the buffer on first use, else orphans it, then fills it.
void FillBuffer(GLenum target, uint32_t& buffer, const std::vector<unsigned char>& data)
{
  const bool fresh = buffer == 0;
  if (fresh) gl.GenBuffers(1, &buffer);
  if (target == GL_ARRAY_BUFFER) cRenderer::BindVertexBuffer(buffer);
  else cRenderer::BindIndexBuffer(buffer);
  // Specifying the store with null first lets the driver detach the old storage, so that draws
  // still using it need not be waited for.
  if (!fresh) gl.BufferData(target, (GLsizeiptr)data.size(), nullptr, GL_STATIC_DRAW);
  gl.BufferData(target, (GLsizeiptr)data.size(), data.data(), GL_STATIC_DRAW);
}

}  // namespace

void cMesh::UploadBuffers()
{
  if (m_Chunks.empty()) return;
  for (cChunk& c : m_Chunks) {
    FillBuffer(GL_ARRAY_BUFFER, c.m_iVertexBuffer, c.m_VertexData);
    // An unindexed chunk has no index data, and its index buffer name stays 0.
    if (!c.m_IndexData.empty()) FillBuffer(GL_ELEMENT_ARRAY_BUFFER, c.m_iIndexBuffer, c.m_IndexData);
  }
  m_bHaveBuffers = true;
}

uint32_t cMesh::GetChunkVertexBuffer(unsigned int chunk) const
{
  // A chunk past the end answers 0, which is not the name of any GL buffer. The three getters
  // below do the same for their values.
  return chunk < m_Chunks.size() ? m_Chunks[chunk].m_iVertexBuffer : 0;
}

uint32_t cMesh::GetChunkIndexBuffer(unsigned int chunk) const
{
  return chunk < m_Chunks.size() ? m_Chunks[chunk].m_iIndexBuffer : 0;
}

uint32_t cMesh::GetChunkVertexCount(unsigned int chunk) const
{
  return chunk < m_Chunks.size() ? m_Chunks[chunk].m_iVertexCount : 0;
}

uint32_t cMesh::GetChunkIndexCount(unsigned int chunk) const
{
  return chunk < m_Chunks.size() ? m_Chunks[chunk].m_iIndexCount : 0;
}

// ---------------------------------------------------- setters and queries

void cMesh::SetImage(cImage* image, unsigned int stage)
{
  if (stage > 7) return;
  // The flag described the image being replaced, so it does not carry over to the new one. The
  // same holds for the normal map on stage 2.
  if (stage == 1) m_iFlags &= ~kLightMap;
  if (stage == 2) m_iFlags &= ~kNormalMap;
  m_pImages[stage] = image;
}

void cMesh::SetUVOffset(unsigned int stage, float u, float v)
{
  if (stage > 7) return;
  m_fUVOffsetU[stage] = u;
  m_fUVOffsetV[stage] = v;
}

void cMesh::SetUVScale(unsigned int stage, float u, float v)
{
  if (stage > 7) return;
  m_fUVScaleU[stage] = u;
  m_fUVScaleV[stage] = v;
}

void cMesh::SetShader(cShader* shader)
{
  // Needed as well as quick: releasing the shader first could drop its last reference before
  // AddRef takes a new one.
  if (shader == m_pBaseShader) return;
  if (m_pBaseShader) m_pBaseShader->Release();
  m_pBaseShader = shader;
  if (shader) shader->AddRef();
}

void cMesh::SetLights(int vertexCount, cPointLight* const* vertexLights, int pixelCount,
                      cPointLight* const* pixelLights)
{
  // The counts are clamped to the sizes of the two arrays, and a negative count becomes 0.
  // Pointers left beyond a smaller count are hidden by the getters, which check against it.
  m_iNumVSLights = std::max(0, std::min(vertexCount, 8));
  m_iNumPSLights = std::max(0, std::min(pixelCount, 4));
  for (int i = 0; i < m_iNumVSLights; ++i) m_pVSLights[i] = vertexLights[i];
  for (int i = 0; i < m_iNumPSLights; ++i) m_pPSLights[i] = pixelLights[i];
}

const cVertexAttrib* cMesh::SlotAttrib(Slot slot) const
{
  const cMesh* d = DataMesh();
  const uint8_t index = d->m_iSlots[slot];
  // The index is tested against the list as well, so a slot whose attribute is not there gives
  // null.
  return index != kNoSlot && index < d->m_Attribs.size() ? d->m_Attribs[index] : nullptr;
}

bool cMesh::OwnerHas(uint32_t flag) const { return m_pOwner && (m_pOwner->GetFlags() & flag) != 0; }

bool cMesh::HasSlot(Slot slot) const
{
  // Every attribute in the list is one made: the slot's index alone answers,
  // without a read of the list (which a draw would otherwise miss in the
  // cache for every mesh).
  const cMesh* d = DataMesh();
  const uint8_t index = d->m_iSlots[slot];
  return index != kNoSlot && index < d->m_Attribs.size();
}

int cMesh::HasNormals() const { return HasSlot(kSlotNormal) ? 1 : 0; }
int cMesh::HasUVs() const { return HasSlot(kSlotUV) ? 1 : 0; }
int cMesh::HasUV1() const { return HasSlot(kSlotUV1) ? 1 : 0; }
int cMesh::HasTangents() const { return HasSlot(kSlotTangent) ? 1 : 0; }
int cMesh::HasBinormals() const { return HasSlot(kSlotBinormal) ? 1 : 0; }
int cMesh::HasVertColors() const { return HasSlot(kSlotColor) ? 1 : 0; }

int cMesh::HasValidBones() const
{
  // Reads this mesh's own flag, not the shared source's. An instance got its copy of the flags
  // when it was made.
  return (m_iFlags & kSkinned) && m_pOwner && m_pOwner->GetSkeleton() ? 1 : 0;
}

int cMesh::GetNumBones() const { return m_pOwner ? TYN::GetSkeletonBoneCount(m_pOwner->GetSkeleton()) : 0; }

int cMesh::WantsLighting() const { return OwnerHas(TYN::cMeshOwner::kLit) ? 1 : 0; }
int cMesh::WantsFog() const { return OwnerHas(TYN::cMeshOwner::kFog) ? 1 : 0; }

void cMesh::GetFeatures(cMeshFeatures& f) const
{
  f.m_bNormals = HasNormals() != 0;
  f.m_bUVs = HasUVs() != 0;
  f.m_bUV1 = HasUV1() != 0;
  f.m_bTangents = HasTangents() != 0;
  f.m_bBinormals = HasBinormals() != 0;
  f.m_bVertColors = HasVertColors() != 0;
  f.m_bValidBones = HasValidBones() != 0;
  // The bone count is reported as 0 unless the bones are usable, so an owner's skeleton does not
  // affect a mesh without bone data.
  f.m_iNumBones = f.m_bValidBones ? GetNumBones() : 0;
  for (int i = 0; i < 3; ++i) {
    f.m_bImage[i] = m_pImages[i] != nullptr;
    f.m_bImagePartial[i] = m_pImages[i] && m_pImages[i]->HasUVBounds();
  }
  f.m_bLightMap = (m_iFlags & kLightMap) != 0;
  f.m_bNormalMap = (m_iFlags & kNormalMap) != 0;
  f.m_bLit = WantsLighting() != 0;
  f.m_bAlphaTest = OwnerHas(TYN::cMeshOwner::kAlphaTest);
  f.m_bFog = WantsFog() != 0;
}

// ------------------------------------------------------ vertex transforms

void cMesh::ScaleVertices(float sx, float sy, float sz, bool rebuild)
{
  const Vector3 s(sx, sy, sz);
  // Works on this mesh's own attributes: an instance has none, so nothing changes and no rebuild
  // follows.
  bool changed = TransformVectors(m_Attribs, m_iNumVertices, {"position"}, [&](Vector3& p) { p *= s; });
  const bool uniform = std::fabs(sx - sy) < 1e-6f && std::fabs(sy - sz) < 1e-6f;
  if (!uniform) {
    changed |=
        TransformVectors(m_Attribs, m_iNumVertices, {"normal", "tangent", "binormal"}, [&](Vector3& n) {
          // A scale of 0 flattens the mesh into a plane across that axis, so the axis itself is
          // the normal, and the division below never meets a zero.
          if (sx == 0) n.Set(1, 0, 0);
          else if (sy == 0) n.Set(0, 1, 0);
          else if (sz == 0) n.Set(0, 0, 1);
          else {
            // Dividing by the scale keeps a normal perpendicular to the stretched surface. With
            // scale (2, 1, 1) the normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0), then about (0.35,
            // 0.94, 0) at unit length.
            n = n / s;
            const float length = n.Length();
            // A zero vector stays zero instead of being divided by 0.
            if (length > 0) n /= length;
          }
        });
  }
  if (changed && rebuild) ProcessVertexData(false);
}

void cMesh::RotateVertices(const Quaternion& q, bool rebuild)
{
  const bool changed =
      TransformVectors(m_Attribs, m_iNumVertices, {"position", "normal", "tangent", "binormal"},
                       [&](Vector3& v) { v.RotateByQuaternion(q); });
  // With rebuild false the buffers, bounds and radius stay as they were, so several transforms can
  // share one ProcessVertexData at the end.
  if (changed && rebuild) ProcessVertexData(false);
}

void cMesh::TranslateVertices(float x, float y, float z, bool rebuild)
{
  const Vector3 offset(x, y, z);
  // Directions have no place in space, so normals, tangents and binormals are left out.
  const bool changed =
      TransformVectors(m_Attribs, m_iNumVertices, {"position"}, [&](Vector3& p) { p += offset; });
  if (changed && rebuild) ProcessVertexData(false);
}

// ----------------------------------------------------- collision and bones

uint32_t cMesh::GetTriangleCount() const { return (m_pIndices ? m_iNumIndices : m_iNumVertices) / 3; }

namespace {

// The attribute of the position slot, else the first named "position".
const cVertexAttrib* FindAttrib(const std::vector<cVertexAttrib*>& attribs, uint8_t slot, const char* name)
{
  // The slots are filled by ProcessVertexData. Before it has run, the search by name still finds
  // the attribute.
  if (slot != cMesh::kNoSlot && slot < attribs.size()) return attribs[slot];
  for (const cVertexAttrib* a : attribs) {
    if (NameIs(a, name)) return a;
  }
  return nullptr;
}

}  // namespace

bool cMesh::GetTriangleCorners(uint32_t t, Vector3 corners[3]) const
{
  const cVertexAttrib* position = FindAttrib(m_Attribs, m_iSlots[kSlotPosition], "position");
  if (!position || !position->m_pData || position->m_iType != cVertexAttrib::kFloat) return false;
  if (position->m_iComponents < 3 || t >= GetTriangleCount()) return false;
  for (int k = 0; k < 3; ++k) {
    // Without indices, triangle t uses vertices 3t to 3t + 2, so triangle 2 has 6, 7 and 8.
    const uint32_t v = m_pIndices ? m_pIndices[3 * size_t(t) + k] : 3 * t + k;
    // The indices are tested again here because SetIndices keeps them unchecked.
    if (v >= m_iNumVertices) return false;
    corners[k] = ReadVector(position, v);
  }
  return true;
}

TYN::Face* cMesh::GetCollisionFaces(TYN::Face** first)
{
  if (first) *first = nullptr;
  const cVertexAttrib* position = FindAttrib(m_Attribs, m_iSlots[kSlotPosition], "position");
  if (!position || !position->m_pData || position->m_iType != cVertexAttrib::kFloat) {
    TYN::ReportWarning(cString("No vertex position attribute found to build collision data"));
    return nullptr;
  }
  if (position->m_iComponents < 3) {
    TYN::ReportWarning(cString("Not enough vertex position components to build collision data"));
    return nullptr;
  }
  TYN::Face* head = nullptr;
  const uint32_t triangles = GetTriangleCount();
  Vector3 c[3];
  for (uint32_t t = 0; t < triangles; ++t) {
    // A triangle that cannot be read is left out, and the others keep their own index t.
    if (!GetTriangleCorners(t, c)) continue;
    TYN::Face* face = TYN::NewCollisionFace((int)t, c[0], c[1], c[2], head);
    if (!face) continue;
    // Each face is linked in front of the one before, so the first made ends the list. If triangle
    // 1 of 0, 1, 2 is refused, the list runs 2, 0 and `first` is face 0.
    if (!head && first) *first = face;
    head = face;
  }
  return head;
}

int cMesh::GetBoneBounds(int boneIndex, const TYN::Bone3D* bone, AABB& box) const
{
  if (!(m_iFlags & kSkinned)) return 0;
  // Passing kNoSlot forces the search by name, as the two bone attributes have no slots.
  const cVertexAttrib* indices = FindAttrib(m_Attribs, kNoSlot, "boneindices");
  const cVertexAttrib* weights = FindAttrib(m_Attribs, kNoSlot, "boneweights");
  const cVertexAttrib* position = FindAttrib(m_Attribs, kNoSlot, "position");
  if (!indices || !weights || !position) return 0;
  // Four bytes and four floats per vertex, or no bone data to read.
  if (!indices->m_pData || indices->m_iType != cVertexAttrib::kUByte || indices->m_iComponents != 4) return 0;
  if (!weights->m_pData || weights->m_iType != cVertexAttrib::kFloat || weights->m_iComponents != 4) return 0;
  if (!position->m_pData || position->m_iType != cVertexAttrib::kFloat) return 0;

  // Starts from the caller's box, so that it grows over what it already holds.
  Vector3 lo(box.minx, box.miny, box.minz), hi(box.maxx, box.maxy, box.maxz);
  bool bound = false;
  Quaternion rotation;
  Vector3 offset;
  for (uint32_t v = 0; v < m_iNumVertices; ++v) {
    for (int k = 0; k < 4; ++k) {
      if (indices->GetBytes()[4 * size_t(v) + k] != boneIndex) continue;
      // Written as a negated test so that a weight that is not a number is skipped too.
      if (!(weights->GetFloats()[4 * size_t(v) + k] > 0.3f)) continue;
      // The offset is fetched once, at the first vertex that counts, so a bone that moves no
      // vertex is not read at all.
      if (!bound) TYN::GetBoneOffset(bone, rotation, offset);
      bound = true;
      Vector3 p = ReadVector(position, v);
      // Rotation comes before the move, the order in which GetBoneOffset gives the transform from
      // mesh to bone space.
      p.RotateByQuaternion(rotation);
      p += offset;
      lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
  }
  if (!bound) {
    box.SetExact(0, 0, 0, 0, 0, 0);
    return 0;
  }
  box.SetExact(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  return 1;
}
