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

// A new memblock of size zero bytes (at most 100000000).
void CreateMemblock(unsigned int id, unsigned int size);
// Silent for an ID without a memblock.
void DeleteMemblock(unsigned int id);
int GetMemblockExists(unsigned int id);
unsigned int GetMemblockSize(unsigned int id);

// Little-endian values at any byte offset; a value must lie wholly inside
// the memblock. Written values are clamped to their type's range.
int GetMemblockByte(unsigned int id, unsigned int offset);
int GetMemblockInt(unsigned int id, unsigned int offset);
float GetMemblockFloat(unsigned int id, unsigned int offset);
void SetMemblockByte(unsigned int id, unsigned int offset, int value);
void SetMemblockShort(unsigned int id, unsigned int offset, int value);

// One vertex of a mesh held in a memblock: the "position", "uv" and "color"
// attributes, colours as bytes 0 to 255.
float GetMeshMemblockVertexX(unsigned int id, unsigned int vertex);
float GetMeshMemblockVertexY(unsigned int id, unsigned int vertex);
float GetMeshMemblockVertexZ(unsigned int id, unsigned int vertex);
float GetMeshMemblockVertexU(unsigned int id, unsigned int vertex);
float GetMeshMemblockVertexV(unsigned int id, unsigned int vertex);
int GetMeshMemblockVertexRed(unsigned int id, unsigned int vertex);
int GetMeshMemblockVertexGreen(unsigned int id, unsigned int vertex);
int GetMeshMemblockVertexBlue(unsigned int id, unsigned int vertex);
int GetMeshMemblockVertexAlpha(unsigned int id, unsigned int vertex);
void SetMeshMemblockVertexColor(unsigned int id, unsigned int vertex, int red, int green, int blue,
                                int alpha);
void SetMeshMemblockVertexUV(unsigned int id, unsigned int vertex, float u, float v);
// Whether a name field of length bytes, read as a text that ends at its
// first zero or at its end, is the name.
bool NameFieldIs(const unsigned char* field, uint32_t length, const char* name);

// The memblock's bytes as a file of the write folder or a "raw:" path
// (replaced when it exists).
void CreateFileFromMemblock(const char* path, unsigned int memblockID);
// A new memblock holding a whole file; the ID 0 is accepted.
void CreateMemblockFromFile(unsigned int memblockID, const char* path);

// The image under the ID (made when there is none, its content replaced
// otherwise) from an image memblock or a PNG memblock; the ID 0 is accepted.
void CreateImageFromMemblock(unsigned int imageID, unsigned int memblockID);
void CreateImageFromPNGMemblock(unsigned int imageID, unsigned int memblockID);

// A new mesh memblock of one mesh of an object (mesh index from 1).
void CreateMemblockFromObjectMesh(unsigned int memblockID, unsigned int objectID, unsigned int meshIndex);
// A new object with one mesh read from a mesh memblock, in the object table
// and the object manager; made even when the mesh refuses the memblock. The
// ID 0 is accepted.
void CreateObjectFromMeshMemblock(unsigned int objectID, unsigned int memblockID);

// What an image memblock's header says of its data.
enum class cImageMemblockCheck { kOk, kNoSize, kShort };
// Reads the header of an image memblock: kOk with the size when the block
// holds every pixel it declares; kShort for a block without the 12 header
// bytes or with fewer than 12 + width x height x 4 bytes; kNoSize for a
// width or height below 1.
cImageMemblockCheck ReadImageMemblock(const unsigned char* data, uint32_t size, int* width, int* height);
}  // namespace TYN
