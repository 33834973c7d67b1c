// The image memblock reader on arbitrary bytes: a block it accepts holds
// every pixel its header declares, and one it refuses is too short or has no
// size.
#include <cstddef>
#include <cstdint>

#include "core/io/Memblock.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFFFu) return 0;
  int width = 0, height = 0;
  const TYN::cImageMemblockCheck check = TYN::ReadImageMemblock(data, uint32_t(size), &width, &height);
  if (check != TYN::cImageMemblockCheck::kOk) {
    if (check == TYN::cImageMemblockCheck::kNoSize) FUZZ_CHECK(width <= 0 || height <= 0);
    return 0;
  }
  FUZZ_CHECK(width > 0 && height > 0);
  const uint64_t end = 12 + uint64_t(width) * uint64_t(height) * 4;
  FUZZ_CHECK(end <= size);
  // The last pixel byte is there to read.
  volatile uint8_t last = data[end - 1];
  (void)last;
  return 0;
}
