// The outline of an alpha mask as images trace it for sprite shapes, on
// arbitrary masks (two bytes of size, then the cells row by row): every
// point is an opaque cell, and no more than the point limit remain.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "render/ImageOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  tyn_fuzz::TempHome();
  if (size < 2) return 0;
  const int width = data[0] % 64 + 1, height = data[1] % 64 + 1;
  std::vector<unsigned char> mask(size_t(width) * size_t(height));
  for (size_t i = 0; i < mask.size() && i + 2 < size; ++i) mask[i] = data[i + 2];
  OutlinePoint* outline = BuildImageOutline(width, height, mask.data());
  FUZZ_CHECK(CountOutlinePoints(outline) <= GetOutlinePointLimit());
  for (const OutlinePoint* p = outline; p; p = p->m_pNext) {
    const int x = int(p->x), y = int(p->y);
    FUZZ_CHECK(x == p->x && y == p->y && x >= 0 && y >= 0 && x < width && y < height);
    FUZZ_CHECK(mask[size_t(y) * width + x]);
  }
  DeleteOutline(outline);
  return 0;
}
