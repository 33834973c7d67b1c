// The conversions of handed-over video and camera frames to RGBA.
#include "core/video/Capture.h"

#include <cstring>

namespace TYN {

namespace {

bool ValidSize(int width, int height)
{
  return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}

// Every pixel opaque black, for the parts of a frame its source does not reach.
void FillBlack(unsigned char* dst, int width, int height)
{
  // Widened before the multiplication, so the product is not formed in int.
  const size_t pixels = size_t(width) * size_t(height);
  std::memset(dst, 0, pixels * 4);
  for (size_t i = 0; i < pixels; ++i) dst[i * 4 + 3] = 255;
}

unsigned char Clamp(int value) { return (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value); }

void StoreYUV(unsigned char* pixel, int y, int d, int e)
{
  // Equals 298 * (y - 16) + 128, where 128 rounds the later shift by 8. So y = 16 gives 0 and y =
  // 235 gives 255 when d and e are 0; values outside that range are left to Clamp.
  const int c = 298 * y - 4640;
  pixel[0] = Clamp((c + 409 * e) >> 8);
  pixel[1] = Clamp((c - 100 * d - 208 * e) >> 8);
  pixel[2] = Clamp((c + 516 * d) >> 8);
  pixel[3] = 255;
}

}  // namespace

bool ConvertBGRFrame(const unsigned char* source, size_t sourceBytes, int width, int height,
                     unsigned char* dst)
{
  // A refused size leaves dst untouched, while a null source still gives a black frame and true.
  // dst must hold width * height * 4 bytes.
  if (!ValidSize(width, height)) return false;
  FillBlack(dst, width, height);
  if (!source) return true;
  const size_t rowBytes = size_t(width) * 3;
  for (int row = 0; row < height; ++row) {
    // Output row i is source row height - 1 - i.
    const size_t start = size_t(height - 1 - row) * rowBytes;
    // Skips rather than stops, since later output rows lie earlier in the source. With two rows of
    // 6 bytes and only 6 given, row 0 stays black and row 1 is filled.
    if (start >= sourceBytes) continue;
    const size_t available = sourceBytes - start < rowBytes ? sourceBytes - start : rowBytes;
    const unsigned char* in = source + start;
    unsigned char* out = dst + size_t(row) * size_t(width) * 4;
    for (size_t x = 0; x + 3 <= available; x += 3, out += 4) {
      out[0] = in[x + 2];
      out[1] = in[x + 1];
      out[2] = in[x];
    }
  }
  return true;
}

bool ConvertYUY2Frame(const unsigned char* source, size_t sourceBytes, int width, int height,
                      unsigned char* dst)
{
  if (!ValidSize(width, height)) return false;
  FillBlack(dst, width, height);
  if (!source) return true;
  // Two pixels share 4 bytes and an odd width rounds up: 5 pixels take 12 bytes.
  const size_t rowBytes = (size_t(width) + 1) / 2 * 4;
  for (int row = 0; row < height; ++row) {
    const size_t start = size_t(row) * rowBytes;
    if (start >= sourceBytes) break;
    const size_t available = sourceBytes - start < rowBytes ? sourceBytes - start : rowBytes;
    const unsigned char* in = source + start;
    unsigned char* out = dst + size_t(row) * size_t(width) * 4;
    for (int x = 0; x < width && size_t(x / 2) * 4 + 4 <= available; x += 2) {
      const unsigned char* pair = in + size_t(x / 2) * 4;
      // Both pixels of the pair share d and e, centred here on 0; only their first value, pair[0]
      // or pair[2], differs.
      const int d = pair[1] - 128, e = pair[3] - 128;
      StoreYUV(out + size_t(x) * 4, pair[0], d, e);
      // At an odd width the last pair's second pixel lies outside the row and is dropped.
      if (x + 1 < width) StoreYUV(out + size_t(x + 1) * 4, pair[2], d, e);
    }
  }
  return true;
}

}  // namespace TYN
