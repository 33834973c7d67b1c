// The engine's face: memblocks, byte buffers kept under IDs, the engine's
// exchange format for assets: an image memblock or a PNG memblock becomes
// an image, a mesh memblock a 3D object, a sound memblock a sound; a
// memblock is written to or filled from a file, or filled from one mesh of
// an object. Layouts:
//   image memblock: int32 width, int32 height, int32 bits per pixel (32),
//     then width x height pixels of 4 bytes red, green, blue, alpha, rows
//     from y = 0, all little-endian;
//   sound memblock: int16 channels (1 or 2), int16 bits per sample (8 or
//     16), int32 samples per second, int32 frame count, then the PCM data;
//   mesh memblock: a header of six int32 values (vertex count, index count,
//     attribute count, vertex size in bytes, vertex data offset, index data
//     offset or 0), per attribute a type byte (0 float, 1 unsigned byte), a
//     component count, a normalise byte and a name length (a multiple of 4,
//     at most 252) with the zero-padded name, then the interleaved vertices
//     (an unsigned-byte attribute takes one 4-byte word), then int32 indices.
#pragma once

namespace TYN {

// A new memblock of size zero bytes (at most 100000000).
void CreateMemblock(unsigned int id, unsigned int size);
// Silent for an ID without a memblock.
void DeleteMemblock(unsigned int id);
int GetMemblockExists(unsigned int id);
unsigned int GetMemblockSize(unsigned int id);
// The memblock's bytes, GetMemblockSize of them, to read and write in place
// (the bytes the byte commands read and write); null, silently, when there is
// no memblock under the ID. It holds until the memblock is deleted.
unsigned char* GetMemblockData(unsigned int id);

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

}  // namespace TYN
