// The mesh memblock layout: cMesh written to it and filled from it.
#include <cstring>
#include <new>
#include <vector>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "render/Shader.h"
#include "scene3d/Mesh.h"

namespace {

const uint32_t kHeaderSize = 24;
// The longest name the writer keeps: its field of at most 252 bytes still
// ends with a zero.
const uint32_t kMaxWrittenName = 251;

const char kTooSmall[] =
    "Failed to set mesh from memblock data, memblock is too small for the data it claims to contain";

void Put32(unsigned char* p, uint32_t value)
{
  p[0] = (unsigned char)(value & 0xFF);
  p[1] = (unsigned char)((value >> 8) & 0xFF);
  p[2] = (unsigned char)((value >> 16) & 0xFF);
  p[3] = (unsigned char)(value >> 24);
}

uint32_t Get32(const unsigned char* p)
{
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes an attribute takes in one vertex of the layout.
uint32_t LayoutBytes(int type, int components)
{
  return type == cVertexAttrib::kFloat ? 4u * components : 4u;
}

// A longer name is cut before the UTF-8 character that would cross the
// limit.
uint32_t NameBytes(const cVertexAttrib* a)
{
  const uint32_t length = a->m_sName.GetLength();
  if (length <= kMaxWrittenName) return length;
  const unsigned char* name = reinterpret_cast<const unsigned char*>(a->m_sName.GetStr());
  uint32_t cut = kMaxWrittenName;
  while (cut > 0 && (name[cut] & 0xC0) == 0x80) --cut;
  return cut;
}

// The name field: the name with its two low bits cleared, plus 4.
uint32_t NameField(const cVertexAttrib* a) { return (NameBytes(a) & ~3u) + 4; }

// One descriptor as read, with where its name field starts.
struct cDescriptor {
  uint8_t type, components, normalise, nameField;
  uint32_t nameOffset;
};

}  // namespace

void cMesh::WriteToMemblock(uint32_t* size, unsigned char** data) const
{
  if (!data) return;
  const cMesh* mesh = DataMesh();
  const std::vector<cVertexAttrib*>& attribs = mesh->m_Attribs;
  const uint64_t vertices = mesh->m_iNumVertices;
  const uint64_t indices = mesh->m_pIndices ? mesh->m_iNumIndices : 0;

  uint64_t vertexSize = 0, descriptors = 0;
  for (const cVertexAttrib* a : attribs) {
    vertexSize += LayoutBytes(a->m_iType, a->m_iComponents);
    descriptors += 4 + NameField(a);
  }
  const uint64_t vertexStart = kHeaderSize + descriptors;
  const uint64_t indexStart = vertexStart + vertexSize * vertices;
  const uint64_t total = indexStart + 4 * indices;
  // A memblock holds at most 4 GB.
  if (total > 0xFFFFFFFFu) throw std::bad_alloc();

  unsigned char* out = new unsigned char[size_t(total)]();
  Put32(out, uint32_t(vertices));
  Put32(out + 4, uint32_t(indices));
  Put32(out + 8, uint32_t(attribs.size()));
  Put32(out + 12, uint32_t(vertexSize));
  Put32(out + 16, uint32_t(vertexStart));
  Put32(out + 20, indices > 0 ? uint32_t(indexStart) : 0);

  unsigned char* p = out + kHeaderSize;
  for (const cVertexAttrib* a : attribs) {
    p[0] = a->m_iType;
    p[1] = a->m_iComponents;
    p[2] = a->m_iNormalise ? 1 : 0;
    p[3] = (unsigned char)NameField(a);
    std::memcpy(p + 4, a->m_sName.GetStr(), NameBytes(a));
    p += 4 + NameField(a);
  }

  for (uint64_t v = 0; v < vertices; ++v) {
    for (const cVertexAttrib* a : attribs) {
      const uint32_t bytes = uint32_t(a->DataBytesPerVertex());
      if (a->m_pData) std::memcpy(p, a->m_pData + v * bytes, bytes);
      p += LayoutBytes(a->m_iType, a->m_iComponents);
    }
  }
  for (uint64_t i = 0; i < indices; ++i, p += 4) Put32(p, mesh->m_pIndices[i]);

  *data = out;
  if (size) *size = uint32_t(total);
}

void cMesh::SetFromMemblock(uint32_t size, const unsigned char* data)
{
  if (!data) return;
  m_iFlags &= ~kSkinned;
  // Every value is read only after the size says it is there.
  if (size < kHeaderSize) return TYN::ReportErrorText(kTooSmall);
  const uint32_t vertexCount = Get32(data);
  const uint32_t indexCount = Get32(data + 4);
  const int32_t attribCount = int32_t(Get32(data + 8));
  if (attribCount < 0 || attribCount > 255) {
    return TYN::ReportErrorText(
        "Failed to set mesh from memblock data, vertex attribute count must be between 0 and 255");
  }

  bool changed = uint32_t(attribCount) != m_Attribs.size();
  std::vector<cDescriptor> read;
  uint64_t offset = kHeaderSize;
  uint64_t vertexSize = 0;
  for (int32_t k = 0; k < attribCount; ++k) {
    if (offset + 8 > size) return TYN::ReportErrorText(kTooSmall);
    const cDescriptor d = {data[offset], data[offset + 1], data[offset + 2], data[offset + 3],
                           uint32_t(offset + 4)};
    if (d.type > 1) {
      return TYN::ReportErrorText(
          "Failed to set mesh from memblock data, vertex attribute data type must be 0 or 1");
    }
    if (d.components == 0 || d.components > 4) {
      return TYN::ReportErrorText(
          "Failed to set mesh from memblock data, vertex attribute component count must be between 1 and 4");
    }
    if (d.nameField % 4 != 0) {
      return TYN::ReportErrorText(
          "Failed to set mesh from memblock data, vertex attribute name length must be a multiple of 4");
    }
    if (uint64_t(d.nameOffset) + d.nameField > size) return TYN::ReportErrorText(kTooSmall);
    // Attributes that keep their records must keep their meaning too: a
    // renamed or differently normalised attribute makes the layout new.
    if (!changed) {
      const cVertexAttrib* a = m_Attribs[size_t(k)];
      changed = a->m_iType != d.type || a->m_iComponents != d.components ||
                (a->m_iNormalise != 0) != (d.normalise != 0) ||
                !TYN::NameFieldIs(data + d.nameOffset, d.nameField, a->m_sName.GetStr());
    }
    static const char kBoneIndices[] = "boneindices";
    if (d.nameField >= sizeof(kBoneIndices) - 1 &&
        std::memcmp(data + d.nameOffset, kBoneIndices, sizeof(kBoneIndices) - 1) == 0) {
      m_iFlags |= kSkinned;
    }
    vertexSize += LayoutBytes(d.type, d.components);
    read.push_back(d);
    offset += 4 + uint64_t(d.nameField);
  }
  // Vertices without data would still be drawn, and given stand-in data,
  // one by one: a count that the size does not bound is refused.
  if (vertexSize == 0 && vertexCount > 0) {
    return TYN::ReportErrorText(
        "Failed to set mesh from memblock data, vertices need at least one vertex attribute");
  }
  const uint64_t vertexStart = offset;
  const uint64_t indexStart = vertexStart + vertexSize * vertexCount;
  if (indexStart + 4 * uint64_t(indexCount) > size) return TYN::ReportErrorText(kTooSmall);
  // An index past the vertices would reach GL as it is.
  for (uint32_t i = 0; i < indexCount; ++i) {
    if (Get32(data + indexStart + 4 * uint64_t(i)) >= vertexCount) {
      return TYN::ReportErrorText(
          "Failed to set mesh from memblock data, indices must be less than the number of vertices");
    }
  }

  if (changed) {
    for (cVertexAttrib* a : m_Attribs) delete a;
    m_Attribs.clear();
    ClearSubstitutes();
    for (uint8_t& s : m_iSlots) s = kNoSlot;
    // The shader locations of the old attributes are gone: the next draw
    // binds the new ones.
    if (m_pActiveShader) m_pActiveShader->Release();
    m_pActiveShader = nullptr;
    m_iNumVertices = vertexCount;
    uint32_t before = 0;
    for (const cDescriptor& d : read) {
      cVertexAttrib* a = new cVertexAttrib();
      a->m_iType = d.type;
      a->m_iComponents = d.components;
      a->m_iNormalise = d.normalise ? 1 : 0;
      // SetStrN looks at the first byte even for no bytes.
      if (d.nameField > 0)
        a->m_sName.SetStrN(reinterpret_cast<const char*>(data + d.nameOffset), d.nameField);
      a->m_iOffset = (uint8_t)before;
      before += LayoutBytes(d.type, d.components);
      m_Attribs.push_back(a);
    }
  }
  if (vertexCount != m_iNumVertices) {
    changed = true;
    m_iNumVertices = vertexCount;
    for (cVertexAttrib* a : m_Attribs) a->FreeData();
  }
  for (cVertexAttrib* a : m_Attribs) {
    if (!a->m_pData) a->m_pData = new unsigned char[size_t(m_iNumVertices) * a->DataBytesPerVertex()];
  }
  if (indexCount != m_iNumIndices) {
    changed = true;
    delete[] m_pIndices;
    m_pIndices = indexCount ? new uint32_t[indexCount] : nullptr;
    m_iNumIndices = indexCount;
  }

  const unsigned char* p = data + vertexStart;
  for (uint32_t v = 0; v < vertexCount; ++v) {
    for (cVertexAttrib* a : m_Attribs) {
      const uint32_t bytes = uint32_t(a->DataBytesPerVertex());
      std::memcpy(a->m_pData + size_t(v) * bytes, p, bytes);
      p += LayoutBytes(a->m_iType, a->m_iComponents);
    }
  }
  for (uint32_t i = 0; i < indexCount; ++i, p += 4) m_pIndices[i] = Get32(p);

  ProcessVertexData(!changed);
}
