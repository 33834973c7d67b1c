// The pixel work done before a texture is made: the shrink of an image to the
// device's texture limit, box resampling and power-of-two padding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/MathCommands.h"
#include "render/Image.h"

namespace {

// One pass of the box filter over `lines` lines of n pixels each, resampled
// to m pixels. Steps are in bytes: between pixels of a line and between
// lines, in the source and in the destination. Positions along a line are
// in 1/1024 pixels.
void ResizePass(const unsigned char* src, int n, ptrdiff_t srcPixel, ptrdiff_t srcLine, unsigned char* dst,
                int m, ptrdiff_t dstPixel, ptrdiff_t dstLine, int lines)
{
  if (n <= 0 || m <= 0) return;
  // f is the source distance covered per destination pixel, in 1/1024 pixels. The limit keeps the
  // last window inside the line: with n = 4 its end would be 4096, which is pixel 4, while 4095 is
  // pixel 3.
  const float f = float(n) * 1024.0f / float(m);
  const int64_t limit = int64_t(n) * 1024 - 1;
  for (int i = 0; i < m; ++i) {
    int64_t start = int64_t(float(i) * f);
    // When shrinking, a window runs to the start of the next; when enlarging it is one source
    // pixel long and blends two neighbours. With n = 2 and m = 4, f is 512, so i = 1 covers 512 to
    // 1536 and both pixels weigh 512.
    int64_t end = (n < m) ? start + 1024 : int64_t(float(i + 1) * f);
    if (end > limit) end = limit;
    const ptrdiff_t first = ptrdiff_t(start >> 10);
    const ptrdiff_t last = ptrdiff_t(end >> 10);
    for (int line = 0; line < lines; ++line) {
      const unsigned char* in = src + line * srcLine;
      uint64_t red = 0, green = 0, blue = 0, alpha = 0;
      uint64_t colourWeight = 0, alphaWeight = 0;
      for (ptrdiff_t p = first; p <= last; ++p) {
        uint64_t w;
        if (first == last) w = 1024;
        else if (p == first) w = 1024 - (start & 1023);
        else if (p == last) w = end & 1023;
        else w = 1024;
        const unsigned char* px = in + p * srcPixel;
        // Fully transparent pixels count towards alpha but not colour, so their hidden colour
        // cannot tint an edge. Red 200 at alpha 255 averaged evenly with a transparent pixel gives
        // red 200 at alpha 127.
        if (px[3] != 0) {
          red += px[0] * w;
          green += px[1] * w;
          blue += px[2] * w;
          colourWeight += w;
        }
        alpha += px[3] * w;
        alphaWeight += w;
      }
      unsigned char* out = dst + line * dstLine + i * dstPixel;
      out[0] = colourWeight ? (unsigned char)(red / colourWeight) : 0;
      out[1] = colourWeight ? (unsigned char)(green / colourWeight) : 0;
      out[2] = colourWeight ? (unsigned char)(blue / colourWeight) : 0;
      out[3] = alphaWeight ? (unsigned char)(alpha / alphaWeight) : 0;
    }
  }
}

}  // namespace

void ResizeImageBox(const unsigned char* src, int srcWidth, int srcHeight, unsigned char* dst, int newWidth,
                    int newHeight)
{
  if (srcWidth <= 0 || srcHeight <= 0 || newWidth <= 0 || newHeight <= 0) return;
  unsigned char* rows = new unsigned char[size_t(newWidth) * srcHeight * 4];
  const ptrdiff_t srcLine = ptrdiff_t(srcWidth) * 4, newLine = ptrdiff_t(newWidth) * 4;
  ResizePass(src, srcWidth, 4, srcLine, rows, newWidth, 4, newLine, srcHeight);
  // Swapping the two steps turns the same filter onto the columns: a pixel step is now a whole row
  // and a line step four bytes.
  ResizePass(rows, srcHeight, newLine, 4, dst, newHeight, newLine, 4, newWidth);
  delete[] rows;
}

// The smallest power of two not below value: 0 gives 1, 100 gives 128. Stopping at 0x80000000
// keeps the shift from reaching 0, where larger values would loop forever.
uint32_t cImage::NextPowerOfTwo(uint32_t value)
{
  uint32_t result = 1;
  while (result < value && result < 0x80000000u) result <<= 1;
  return result;
}

bool cImage::FitToTextureLimit(int width, int height, int maxSize, int* newWidth, int* newHeight)
{
  if (maxSize <= 0 || (width <= maxSize && height <= maxSize)) return false;
  // The longer side sets one scale for both, which keeps the proportions: 4096 x 1000 under a
  // limit of 2048 becomes 2048 x 500.
  float scale = (width >= height) ? float(maxSize) / float(width) : float(maxSize) / float(height);
  if (scale > 1) scale = 1;
  *newWidth = TYN::Round(float(width) * scale);
  *newHeight = TYN::Round(float(height) * scale);
  return true;
}

void cImage::PadPixels(const unsigned char* src, int width, int height, unsigned char* dst, uint32_t texWidth,
                       uint32_t texHeight)
{
  // An empty image has no edge pixel to repeat, and the clamps below would yield index -1.
  if (width <= 0 || height <= 0) {
    std::memset(dst, 0, size_t(texWidth) * texHeight * 4);
    return;
  }
  const int offX = int(texWidth - width) / 2;
  const int offY = int(texHeight - height) / 2;
  for (uint32_t ty = 0; ty < texHeight; ++ty) {
    int sy = int(ty) - offY;
    if (sy < 0) sy = 0;
    if (sy >= height) sy = height - 1;
    const unsigned char* row = src + size_t(sy) * width * 4;
    unsigned char* out = dst + size_t(ty) * texWidth * 4;
    for (uint32_t tx = 0; tx < texWidth; ++tx) {
      // Clamping repeats the edge pixels around the centred image. Width 5 in a texture of 8 has
      // offX 1: one repeated column on the left, two on the right.
      int sx = int(tx) - offX;
      if (sx < 0) sx = 0;
      if (sx >= width) sx = width - 1;
      std::memcpy(out + tx * 4, row + sx * 4, 4);
    }
  }
}
