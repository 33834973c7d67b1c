// Meshes without a GL context for the fuzz targets of the model readers:
// their buffer calls go to a GL table that does nothing, and every mesh an
// object ends with is checked to hold the data its counts promise.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "render/GLFunctions.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"

namespace tyn_fuzz {

inline void APIENTRY NoGenBuffers(GLsizei n, GLuint* names)
{
  for (GLsizei i = 0; i < n; ++i) names[i] = 1;
}
inline void APIENTRY NoBindBuffer(GLenum, GLuint) {}
inline void APIENTRY NoBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
inline void APIENTRY NoDeleteBuffers(GLsizei, const GLuint*) {}

// Puts the do-nothing buffer calls in place, once.
inline void UseNoGLBuffers()
{
  static const bool done = [] {
    TempHome();
    gl.GenBuffers = NoGenBuffers;
    gl.BindBuffer = NoBindBuffer;
    gl.BufferData = NoBufferData;
    gl.DeleteBuffers = NoDeleteBuffers;
    return true;
  }();
  (void)done;
}

// Every attribute of every mesh holds its vertex count's data, and the
// indices are there to read.
inline void CheckMeshes(const TYN::cObject3D& object)
{
  for (unsigned int m = 0; m < object.GetMeshCount(); ++m) {
    const cMesh* mesh = object.GetMesh(m);
    FUZZ_CHECK(mesh);
    const uint32_t vertices = mesh->GetVertexCount();
    for (unsigned int a = 0; a < mesh->GetAttribCount(); ++a) {
      const cVertexAttrib* attrib = mesh->GetAttrib(a);
      const size_t bytes = size_t(vertices) * attrib->DataBytesPerVertex();
      if (bytes == 0 || !attrib->m_pData) continue;
      volatile unsigned char last = attrib->m_pData[bytes - 1];
      (void)last;
    }
    if (mesh->GetIndexCount() > 0) {
      volatile uint32_t last = mesh->GetIndices()[mesh->GetIndexCount() - 1];
      (void)last;
    }
  }
}

}  // namespace tyn_fuzz
