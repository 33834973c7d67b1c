// Fuzz target: a ".atlas" file read into an image's sub-image definitions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base/Error.h"
#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TYN::SetErrorMode(1);
  // The process id keeps fuzzers running side by side from overwriting each other's file; within
  // one process every input rewrites the same one.
  static const std::string path = "/tmp/tyn_atlas_fuzz_" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  // Closing flushes the buffered bytes, so the reader below sees the whole input.
  std::fclose(file);
  cImage image;
  image.ReadAtlasFile(("raw:" + path).c_str());
  for (const cSubImageDef* def = image.GetSubImageDefs(); def; def = def->m_pNext) {
    if (def->m_sName.GetLength() > 1023) __builtin_trap();
  }
  return 0;
}
