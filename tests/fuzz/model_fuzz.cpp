// Fuzz target: a model file through the import library with the engine's
// file callbacks into an object, its meshes built against a GL table that
// does nothing. The file is a binary STL (read in parts through the
// callbacks' reads and seeks); the first byte, when odd, asks for a height.
// The meshes the object keeps hold the data their counts promise. Formats
// whose readers in the library trust the sizes in their headers are left
// out: broken files of those make the library itself run without end (PLY)
// or allocate gigabytes (OFF, binary glTF). So is text STL: its reader in
// the library leaks the mesh it was building when it meets a broken line.
// The file's first byte, free in a binary STL's header, is never the "s" of
// "solid" or a blank before it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  tyn_fuzz::UseNoGLBuffers();
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!file.empty()) file[0] = 'B';
  const std::string path =
      tyn_fuzz::WriteTempFile("model.stl", reinterpret_cast<const uint8_t*>(file.data()), file.size());
  TYN::cObject3D object;
  object.LoadObject(("raw:" + path).c_str(), (data[0] & 1) ? 2.0f : 0.0f);
  tyn_fuzz::CheckMeshes(object);
  return 0;
}
