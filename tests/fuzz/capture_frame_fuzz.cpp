// The conversion of handed-over video and camera frames on arbitrary sizes
// and buffers. The first byte picks the format (even BGR, odd YUY2), the next
// four hold the width and height as signed 16-bit little-endian numbers, and
// the rest is the frame's buffer. A frame it accepts is fully written with
// opaque pixels; a size it refuses leaves the output alone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/video/Capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 5) return 0;
  const bool yuy2 = (data[0] & 1) != 0;
  const int width = int16_t(uint16_t(data[1] | data[2] << 8));
  const int height = int16_t(uint16_t(data[3] | data[4] << 8));
  const bool valid = width > 0 && height > 0 && width <= TYN::kMaxFrameSide && height <= TYN::kMaxFrameSide;
  // Keep the output small enough to fuzz quickly.
  if (valid && int64_t(width) * height > (1 << 20)) return 0;

  const size_t pixels = valid ? size_t(width) * size_t(height) : 1;
  std::vector<unsigned char> out(pixels * 4, 7);
  const unsigned char* frame = data + 5;
  const size_t frameBytes = size - 5;
  const bool converted = yuy2 ? TYN::ConvertYUY2Frame(frame, frameBytes, width, height, out.data())
                              : TYN::ConvertBGRFrame(frame, frameBytes, width, height, out.data());
  if (converted != valid) __builtin_trap();
  for (size_t i = 0; i < pixels; ++i) {
    if (valid ? out[i * 4 + 3] != 255 : out[i * 4] != 7) __builtin_trap();
  }
  return 0;
}
