// Fuzz target: a model file through the import library with the engine's
// file callbacks into an object, its meshes built against a GL table that
// does nothing. The file is a binary STL (read in parts through the
// callbacks' reads and seeks); the first byte, when odd, asks for a height.
// The meshes the object keeps hold the data their counts promise. Formats
// whose readers in the library trust the sizes in their headers are left
// out: broken files of those make the library itself run without end (PLY)
// or allocate gigabytes (OFF, binary glTF).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  tyn_fuzz::UseNoGLBuffers();
  if (size == 0) return 0;
  const std::string path = tyn_fuzz::WriteTempFile("model.stl", data + 1, size - 1);
  TYN::cObject3D object;
  object.LoadObject(("raw:" + path).c_str(), (data[0] & 1) ? 2.0f : 0.0f);
  tyn_fuzz::CheckMeshes(object);
  return 0;
}
