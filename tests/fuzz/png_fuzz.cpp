// Fuzz target: PNG data through the PNG decoder.
#include <cstddef>
#include <cstdint>

#include "core/base/Error.h"
#include "render/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TYN::SetErrorMode(1);
  int width = 0, height = 0;
  bool alpha = false;
  unsigned char* pixels = nullptr;
  if (ReadPNGMemory(data, size, &width, &height, &alpha, &pixels)) {
    // Every pixel the decoder answers is there to read.
    volatile unsigned char last = pixels[size_t(width) * size_t(height) * (alpha ? 4 : 3) - 1];
    (void)last;
  }
  delete[] pixels;
  return 0;
}
