// The OBJ reader: positions, normals, texture coordinates and polygon faces
// of an OBJ text file, as the vertex data and triangle list of one mesh.
//
// OBJ is right-handed: z is negated (positions and normals) and v is
// flipped, so that the model looks the same in the engine's left-handed
// space. Faces of more than three vertices become fans around their first
// vertex. Each distinct face-vertex token ("7", "7/2", "7/2/5", "7//5") is
// one vertex; its numbers count from 1 over the whole file, and a number
// outside the values the file holds ends the reading with a warning.
#pragma once

#include <cstdint>
#include <vector>

class cString;

namespace TYN {

// What the reader made of a file. Per vertex: three position values, and,
// only when the file has the values, three normal values ("normal"), two
// texture coordinates ("uv") and two of the second set ("uv1"); the vectors
// of the values a file lacks are empty. Values of a vertex the reading did
// not reach are zeros.
struct cObjData {
  uint32_t m_iVertexCount = 0;  // 0: the file has no positions or no faces
  std::vector<float> m_Positions, m_Normals, m_UVs, m_UV1s;
  std::vector<uint32_t> m_Indices;  // a triangle list
  float m_fScale = 1;               // what the positions were multiplied by
};

// Reads the lines of an OBJ file (without their line feeds) into `data`. A
// height above 0 scales the model to that height. Faults in the file are
// reported as warnings naming the file; the answer is false after one: a
// file without positions or faces leaves no vertices, a fault in the faces
// leaves the vertices made until then and no triangles.
bool ReadOBJ(unsigned int lineCount, const cString* lines, float height, const char* fileName,
             cObjData& data);

}  // namespace TYN
