// Mesh memblocks written byte by byte (so that broken ones can be made too):
// little-endian words and floats, attribute descriptors with their name
// fields, and a small well-formed mesh.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tyn_test {

typedef std::vector<unsigned char> Bytes;

inline void Put32(Bytes& out, uint32_t value)
{
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(value >> (8 * i)));
}

inline void PutFloat(Bytes& out, float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  Put32(out, bits);
}

// Overwrites the little-endian word at the offset.
inline void Set32(Bytes& out, size_t offset, uint32_t value)
{
  for (int i = 0; i < 4; ++i) out[offset + i] = (unsigned char)(value >> (8 * i));
}

// A descriptor: data type, components, normalise, the field length, then the
// name in a zero-filled field of that length (cut to it).
inline void PutDescriptor(Bytes& out, int type, int components, const std::string& name, int field,
                          int normalise = 0)
{
  out.insert(out.end(), {(unsigned char)type, (unsigned char)components, (unsigned char)normalise,
                         (unsigned char)field});
  Bytes padded(size_t(field), 0);
  std::memcpy(padded.data(), name.data(), name.size() < padded.size() ? name.size() : padded.size());
  out.insert(out.end(), padded.begin(), padded.end());
}

inline void PutHeader(Bytes& out, uint32_t vertices, uint32_t indices, uint32_t attribs, uint32_t vertexSize,
                      uint32_t vertexStart, uint32_t indexStart)
{
  for (uint32_t word : {vertices, indices, attribs, vertexSize, vertexStart, indexStart}) Put32(out, word);
}

// One triangle of "position" (3 floats) and "color" (4 bytes, normalised):
// 16-byte vertices from byte 52, three indices from byte 100, 112 bytes.
inline Bytes TriangleMeshMemblock(float scale = 1)
{
  Bytes out;
  PutHeader(out, 3, 3, 2, 16, 52, 100);
  PutDescriptor(out, 0, 3, "position", 12);
  PutDescriptor(out, 1, 4, "color", 8, 1);
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  for (int v = 0; v < 3; ++v) {
    for (int c = 0; c < 3; ++c) PutFloat(out, corners[3 * v + c] * scale);
    out.insert(out.end(), {(unsigned char)(80 * v), 20, 30, 255});
  }
  for (uint32_t i : {2u, 1u, 0u}) Put32(out, i);
  return out;
}

// Vertices of "position" and "color" (4 bytes, normalised, each 9) at the
// positions (anything with x, y and z), with no indices.
template <class Positions>
inline Bytes PointsMeshMemblock(const Positions& positions)
{
  Bytes out;
  PutHeader(out, uint32_t(positions.size()), 0, 2, 16, 52, 0);
  PutDescriptor(out, 0, 3, "position", 12);
  PutDescriptor(out, 1, 4, "color", 8, 1);
  for (const auto& p : positions) {
    PutFloat(out, p.x);
    PutFloat(out, p.y);
    PutFloat(out, p.z);
    out.insert(out.end(), {9, 9, 9, 9});
  }
  return out;
}

}  // namespace tyn_test
