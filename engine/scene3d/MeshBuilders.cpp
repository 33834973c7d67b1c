// The built-in shapes of a mesh: the box and the double-sided plane.
#include "scene3d/Mesh.h"

namespace {

// Fills a mesh with "position", "normal" and "uv" of `count` vertices and
// the indices, then builds its buffers.
void Fill(cMesh& mesh, uint32_t count, const float* positions, const float* normals, const float* uvs,
          const uint32_t* indices, uint32_t indexCount)
{
  mesh.BeginVertexData(count);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions);
  mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, normals);
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, uvs);
  mesh.SetIndices(indices, indexCount);
  mesh.SetImportScale(1);
  mesh.ProcessVertexData(false);
}

}  // namespace

void cMesh::CreateBox(float width, float height, float length)
{
  const float x = width / 2, y = height / 2, z = length / 2;
  // Per face: its normal and its four corners. Each face's corners take the
  // uvs (0, 0), (0, 1), (1, 0), (1, 1) and form the triangles 0 1 2 and
  // 2 1 3.
  const float faces[6][3 + 12] = {
      {0, 0, -1, -x, y, -z, -x, -y, -z, x, y, -z, x, -y, -z},
      {1, 0, 0, x, y, -z, x, -y, -z, x, y, z, x, -y, z},
      {0, 1, 0, -x, y, z, -x, y, -z, x, y, z, x, y, -z},
      {0, 0, 1, x, y, z, x, -y, z, -x, y, z, -x, -y, z},
      {-1, 0, 0, -x, y, z, -x, -y, z, -x, y, -z, -x, -y, -z},
      {0, -1, 0, -x, -y, -z, -x, -y, z, x, -y, -z, x, -y, z},
  };
  const float cornerUVs[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  float positions[24 * 3], normals[24 * 3], uvs[24 * 2];
  uint32_t indices[36];
  for (uint32_t f = 0; f < 6; ++f) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t v = 4 * f + c;
      for (int k = 0; k < 3; ++k) {
        positions[3 * v + k] = faces[f][3 + 3 * c + k];
        normals[3 * v + k] = faces[f][k];
      }
      uvs[2 * v] = cornerUVs[2 * c];
      uvs[2 * v + 1] = cornerUVs[2 * c + 1];
    }
    const uint32_t first = 4 * f;
    const uint32_t face[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
    for (int i = 0; i < 6; ++i) indices[6 * f + i] = face[i];
  }
  Fill(*this, 24, positions, normals, uvs, indices, 36);
}

void cMesh::CreatePlane(float width, float height)
{
  const float x = width / 2, y = height / 2;
  const float positions[12 * 3] = {-x, y, 0, -x, -y, 0, x,  y, 0, x,  y, 0, -x, -y, 0, x,  -y, 0,
                                   x,  y, 0, x,  -y, 0, -x, y, 0, -x, y, 0, x,  -y, 0, -x, -y, 0};
  float normals[12 * 3];
  for (int v = 0; v < 12; ++v) {
    normals[3 * v] = 0;
    normals[3 * v + 1] = 0;
    normals[3 * v + 2] = v < 6 ? -1.0f : 1.0f;
  }
  const float uvs[12 * 2] = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
  Fill(*this, 12, positions, normals, uvs, nullptr, 0);
}
