// Fuzz target: TYO object text through the TYO reader into an object, its
// meshes built against a GL table that does nothing. Whatever the text, the
// meshes the object keeps hold the data their counts promise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  tyn_fuzz::UseNoGLBuffers();
  // The reader takes the file as a zero-terminated text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  TYN::cObject3D object;
  object.ReadNativeText("fuzz.tyo", text.c_str());
  tyn_fuzz::CheckMeshes(object);
  return 0;
}
