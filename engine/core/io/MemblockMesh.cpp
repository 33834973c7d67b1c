// Single vertices of a mesh held in a memblock: the "position", "uv" and
// "color" attributes found by name through the memblock's cached locations.
#include <cstring>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/String.h"

namespace TYN {

namespace {

const uint32_t kMeshHeader = 24;
const uint32_t kNotFound = 0xFFFF;

// One attribute the accessors read: its cached location, its name and the
// ending of the message when the mesh lacks it.
struct cMeshAttrib {
  int cached;
  const char* name;
  const char* missing;
};

const cMeshAttrib kPosition = {cMemblock::kPosition, "position", "no position attribute found for this mesh"};
const cMeshAttrib kUV = {cMemblock::kUV, "uv", "no UV attribute found for this mesh"};
const cMeshAttrib kColor = {cMemblock::kColor, "color", "no color attribute found for this mesh"};

int32_t ReadInt32(const unsigned char* p)
{
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The attribute's offset within one vertex in words, or kNotFound. The
// cached location serves while its name still starts with the name's two
// letters; otherwise the descriptors are walked, none of them past the data.
uint32_t FindAttrib(cMemblock& memblock, const cMeshAttrib& attrib)
{
  const unsigned char* data = memblock.m_pData;
  const uint64_t size = memblock.m_iSize;
  uint32_t& location = memblock.m_iAttribLocations[attrib.cached];
  const uint32_t cachedName = location & 0xFFFF;
  if (cachedName != 0xFFFF && cachedName + 2 <= size && data[cachedName] == attrib.name[0] &&
      data[cachedName + 1] == attrib.name[1]) {
    return location >> 16;
  }

  const int32_t count = ReadInt32(data + 8);
  uint64_t at = kMeshHeader;
  uint32_t words = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (at + 4 > size) return kNotFound;
    const unsigned char type = data[at], components = data[at + 1], field = data[at + 3];
    if (at + 4 + field > size) return kNotFound;
    if (field > 0 && NameFieldIs(data + at + 4, field - 1u, attrib.name)) {
      // A name beyond 16 bits of offset is found again each time.
      if (at + 4 < 0xFFFF) location = words << 16 | uint32_t(at + 4);
      return words;
    }
    words += type == 1 ? 1 : components;
    at += 4 + field;
  }
  return kNotFound;
}

// The bytes of `count` words from word `first` of the vertex's attribute;
// null after the command's message ("Failed to <verb> memblock <ID> vertex
// <word>, ...").
unsigned char* VertexWords(unsigned int id, unsigned int vertex, const char* verb, const char* word,
                           const cMeshAttrib& attrib, uint32_t first, uint32_t count)
{
  const char* ending = nullptr;
  cMemblock* memblock = g_Memblocks.GetItem(id);
  uint64_t at = 0;
  if (!memblock) {
    ending = "memblock does not exist";
  } else if (memblock->m_iSize < kMeshHeader) {
    ending = "memblock is not big enough to be holding a mesh";
  } else {
    const uint32_t attribWord = FindAttrib(*memblock, attrib);
    // The vertex start is taken in 64 bits, so no vertex index wraps it
    // back inside the data.
    const int64_t vertexSize = ReadInt32(memblock->m_pData + 12);
    const int64_t start = int64_t(vertex) * vertexSize + ReadInt32(memblock->m_pData + 16);
    at = 4 * (uint64_t(start) / 4 + attribWord + first);
    if (attribWord == kNotFound) ending = attrib.missing;
    else if (start < 0 || start + vertexSize > int64_t(memblock->m_iSize) ||
             at + 4 * count > memblock->m_iSize)
      ending = "memblock is not holding a mesh or it is not formatted correctly";
  }
  if (!ending) return memblock->m_pData + at;
  cString error;
  error.Format("Failed to %s memblock %u vertex %s, %s", verb, id, word, ending);
  ReportError(error);
  return nullptr;
}

float FloatAt(const unsigned char* p)
{
  float value = 0;
  if (p) std::memcpy(&value, p, 4);
  return value;
}

// Byte `channel` of the vertex's colour word.
int ColorAt(unsigned int id, unsigned int vertex, const char* word, int channel)
{
  const unsigned char* p = VertexWords(id, vertex, "get", word, kColor, 0, 1);
  return p ? p[channel] : 0;
}

unsigned char ColorByte(int value) { return (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

bool NameFieldIs(const unsigned char* field, uint32_t length, const char* name)
{
  const size_t nameLength = std::strlen(name);
  if (nameLength > length || std::memcmp(field, name, nameLength) != 0) return false;
  return nameLength == length || field[nameLength] == 0;
}

float GetMeshMemblockVertexX(unsigned int id, unsigned int vertex)
{
  return FloatAt(VertexWords(id, vertex, "get", "X", kPosition, 0, 1));
}

float GetMeshMemblockVertexY(unsigned int id, unsigned int vertex)
{
  return FloatAt(VertexWords(id, vertex, "get", "Y", kPosition, 1, 1));
}

float GetMeshMemblockVertexZ(unsigned int id, unsigned int vertex)
{
  return FloatAt(VertexWords(id, vertex, "get", "Z", kPosition, 2, 1));
}

float GetMeshMemblockVertexU(unsigned int id, unsigned int vertex)
{
  return FloatAt(VertexWords(id, vertex, "get", "U", kUV, 0, 1));
}

float GetMeshMemblockVertexV(unsigned int id, unsigned int vertex)
{
  return FloatAt(VertexWords(id, vertex, "get", "V", kUV, 1, 1));
}

int GetMeshMemblockVertexRed(unsigned int id, unsigned int vertex) { return ColorAt(id, vertex, "red", 0); }
int GetMeshMemblockVertexGreen(unsigned int id, unsigned int vertex)
{
  return ColorAt(id, vertex, "green", 1);
}
int GetMeshMemblockVertexBlue(unsigned int id, unsigned int vertex) { return ColorAt(id, vertex, "blue", 2); }
int GetMeshMemblockVertexAlpha(unsigned int id, unsigned int vertex)
{
  return ColorAt(id, vertex, "alpha", 3);
}

void SetMeshMemblockVertexColor(unsigned int id, unsigned int vertex, int red, int green, int blue, int alpha)
{
  unsigned char* p = VertexWords(id, vertex, "set", "color", kColor, 0, 1);
  if (!p) return;
  p[0] = ColorByte(red);
  p[1] = ColorByte(green);
  p[2] = ColorByte(blue);
  p[3] = ColorByte(alpha);
}

void SetMeshMemblockVertexUV(unsigned int id, unsigned int vertex, float u, float v)
{
  unsigned char* p = VertexWords(id, vertex, "set", "UV", kUV, 0, 2);
  if (!p) return;
  std::memcpy(p, &u, 4);
  std::memcpy(p + 4, &v, 4);
}

}  // namespace TYN
