// Memblocks: byte buffers kept under IDs, the engine's exchange format for
// assets. An image memblock or a PNG memblock becomes an image, a mesh
// memblock a 3D object, a sound memblock a sound; a memblock is written to or
// filled from a file, or filled from one mesh of an object.
//
// Image memblock (little-endian): int32 width, int32 height, int32 bits per
// pixel (32; not read), then width x height pixels of 4 bytes red, green,
// blue, alpha, rows top to bottom. A PNG memblock holds a whole PNG file.
// The mesh memblock layout is cMesh's (scene3d/Mesh.h).
//
// Every command runs on the main thread and reports a failure through
// TYN::ReportError before it answers 0 or does nothing.
#pragma once

#include <cstdint>

#include "core/base/IdTable.h"
#include "core/face/Memblocks.h"

class cMemblock {
 public:
  // The attributes whose locations are cached, in this order.
  enum { kPosition, kNormal, kUV, kColor, kCachedAttribs };

  cMemblock() = default;
  ~cMemblock() { delete[] m_pData; }
  cMemblock(const cMemblock&) = delete;
  cMemblock& operator=(const cMemblock&) = delete;

  unsigned int m_iID = 0;
  unsigned char* m_pData = nullptr;  // owned, m_iSize bytes
  uint32_t m_iSize = 0;
  // Where a mesh held in the data keeps an attribute: the low 16 bits are
  // the byte offset of its name, the high 16 bits its offset within one
  // vertex in 4-byte words; all bits set until looked up.
  uint32_t m_iAttribLocations[kCachedAttribs] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

namespace TYN {
// The memblock table of the memblock commands.
extern cIdTable<cMemblock> g_Memblocks;

// The bytes of the memblock under the ID; false when there is none.
bool GetMemblockBytes(unsigned int id, const unsigned char** data, unsigned int* size);

// Whether a name field of length bytes, read as a text that ends at its
// first zero or at its end, is the name.
bool NameFieldIs(const unsigned char* field, uint32_t length, const char* name);

// What an image memblock's header says of its data.
enum class cImageMemblockCheck { kOk, kNoSize, kShort };
// Reads the header of an image memblock: kOk with the size when the block
// holds every pixel it declares; kShort for a block without the 12 header
// bytes or with fewer than 12 + width x height x 4 bytes; kNoSize for a
// width or height below 1.
cImageMemblockCheck ReadImageMemblock(const unsigned char* data, uint32_t size, int* width, int* height);
}  // namespace TYN
