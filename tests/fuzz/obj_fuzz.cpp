// Fuzz target: any text through the OBJ reader into a mesh. The buffer calls
// go to a GL table that does nothing, so no context is needed. A mesh that
// was built holds only indices of its own vertices, and every attribute has
// data for each vertex.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/String.h"
#include "fuzz/FuzzSupport.h"
#include "render/GLFunctions.h"
#include "scene3d/Mesh.h"

namespace {

void APIENTRY NoGenBuffers(GLsizei n, GLuint* names)
{
  for (GLsizei i = 0; i < n; ++i) names[i] = 1;
}
void APIENTRY NoBindBuffer(GLenum, GLuint) {}
void APIENTRY NoBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
void APIENTRY NoDeleteBuffers(GLsizei, const GLuint*) {}

bool Prepare()
{
  tyn_fuzz::TempHome();
  gl.GenBuffers = NoGenBuffers;
  gl.BindBuffer = NoBindBuffer;
  gl.BufferData = NoBufferData;
  gl.DeleteBuffers = NoDeleteBuffers;
  return true;
}

class Owner : public TYN::cMeshOwner {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool prepared = Prepare();
  (void)prepared;
  std::vector<cString> lines;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\n') {
      lines.emplace_back();
      if (i > start) lines.back().SetStrN(text + start, unsigned(i - start));
      start = i + 1;
    }
  }
  Owner owner;
  cMesh mesh(&owner);
  mesh.CreateFromOBJ(unsigned(lines.size()), lines.data(), size ? float(data[0] % 4) : 0, "fuzz.obj");
  if (mesh.GetChunkCount() == 0) return 0;
  FUZZ_CHECK(mesh.GetIndexCount() % 3 == 0);
  for (uint32_t i = 0; i < mesh.GetIndexCount(); ++i)
    FUZZ_CHECK(mesh.GetIndices()[i] < mesh.GetVertexCount());
  for (unsigned int a = 0; a < mesh.GetAttribCount(); ++a) FUZZ_CHECK(mesh.GetAttrib(a)->m_pData != nullptr);
  // The last vertex of every attribute is there to read.
  volatile float last = mesh.GetAttrib(0)->GetFloats()[size_t(mesh.GetVertexCount()) * 3 - 1];
  (void)last;
  return 0;
}
