// The mesh memblock readers on arbitrary bytes: a mesh filled from them
// (through a GL table that only hands out buffer names), which, when it took
// the data, writes a block that reads back into the same data; and the
// single-vertex accessors on a memblock holding them. None reads outside
// the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "fuzz/FuzzGL.h"
#include "fuzz/FuzzSupport.h"
#include "scene3d/Mesh.h"

namespace {

// The vertex data and indices of a mesh, for comparing two meshes.
std::vector<unsigned char> Contents(const cMesh& mesh)
{
  std::vector<unsigned char> out;
  auto add = [&](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
  };
  const uint32_t counts[3] = {mesh.GetVertexCount(), mesh.GetIndexCount(), mesh.GetAttribCount()};
  add(counts, sizeof(counts));
  for (unsigned i = 0; i < mesh.GetAttribCount(); ++i) {
    const cVertexAttrib* a = mesh.GetAttrib(i);
    add(&a->m_iType, 1);
    add(&a->m_iComponents, 1);
    if (a->m_pData) add(a->m_pData, size_t(mesh.GetVertexCount()) * a->DataBytesPerVertex());
  }
  if (mesh.GetIndices()) add(mesh.GetIndices(), size_t(mesh.GetIndexCount()) * 4);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1000000) return 0;
  TYN::SetErrorMode(1);
  tyn_fuzz::StubBuffers();

  TYN::cMeshOwner owner;
  {
    cMesh mesh(&owner);
    mesh.SetFromMemblock(uint32_t(size), data);
    if (mesh.GetAttribCount() > 0) {
      uint32_t written = 0;
      unsigned char* block = nullptr;
      mesh.WriteToMemblock(&written, &block);
      cMesh copy(&owner);
      copy.SetFromMemblock(written, block);
      FUZZ_CHECK(Contents(copy) == Contents(mesh));
      delete[] block;
    }
  }

  TYN::CreateMemblock(1, unsigned(size));
  cMemblock* memblock = TYN::g_Memblocks.GetItem(1);
  if (size) std::memcpy(memblock->m_pData, data, size);
  for (unsigned int vertex : {0u, 1u, 7u, 0x0AAAAAABu, 0xFFFFFFFFu}) {
    TYN::GetMeshMemblockVertexX(1, vertex);
    TYN::GetMeshMemblockVertexZ(1, vertex);
    TYN::GetMeshMemblockVertexV(1, vertex);
    TYN::GetMeshMemblockVertexAlpha(1, vertex);
    TYN::SetMeshMemblockVertexColor(1, vertex, 1, 2, 3, 4);
    TYN::SetMeshMemblockVertexUV(1, vertex, 0.5f, 0.25f);
  }
  TYN::DeleteMemblock(1);
  return 0;
}
