// Fuzz target: a model file through the import library with the engine's
// file callbacks into an object, its meshes built against a GL table that
// does nothing. The first byte picks the file's extension (PLY, STL, binary
// glTF or OFF), the rest is the file. The meshes the object keeps hold the
// data their counts promise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  tyn_fuzz::UseNoGLBuffers();
  if (size == 0) return 0;
  static const char* const kExtensions[] = {"ply", "stl", "glb", "off"};
  const std::string name = std::string("model.") + kExtensions[data[0] % 4];
  const std::string path = tyn_fuzz::WriteTempFile(name.c_str(), data + 1, size - 1);
  TYN::cObject3D object;
  object.LoadObject(("raw:" + path).c_str(), (data[0] & 0x80) ? 2.0f : 0.0f);
  tyn_fuzz::CheckMeshes(object);
  return 0;
}
