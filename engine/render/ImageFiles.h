// Image files: PNG (libpng), JPEG (libjpeg) and GIF (giflib) decoding,
// PNG and JPEG writing. Every decoder answers a new array (delete[]) of
// width x height pixels, rows top to bottom, and refuses bad data with false.
#pragma once

#include <cstddef>

// The most pixels a decoded image may have (8192 x 8192): a file whose header
// claims more is refused before anything is allocated for it.
constexpr long long kMaxImagePixels = 1LL << 26;
// Within that, the pixels a decoder fills are bounded by the compressed
// data: past the first kFreeDecodePixels (2048 x 2048), no more than
// kMaxDecodePixelsPerByte for each byte read, above what GIF's LZW codes
// (at most 4096 pixels for 12 bits) or JPEG's Huffman-coded blocks can pack.
// So a file that claims pixels it does not hold is refused, and a small file
// cannot cost seconds. A GIF's work counts the whole canvas once for each
// frame, since each frame hands it out.
constexpr long long kFreeDecodePixels = 1LL << 22;
constexpr long long kMaxDecodePixelsPerByte = 4096;

// PNG data from a file or from memory. Palettes, low bit depths, 16-bit
// channels and transparency chunks come out as 8 bits per channel: RGBA
// (4 bytes) when the image has alpha, else RGB (3 bytes).
bool ReadPNGFile(const char* path, int* width, int* height, bool* hasAlpha, unsigned char** pixels);
bool ReadPNGMemory(const unsigned char* data, size_t size, int* width, int* height, bool* hasAlpha,
                   unsigned char** pixels);
// JPEG data as RGB (3 bytes per pixel); greyscale is widened to RGB.
bool ReadJPEGFile(const char* path, int* width, int* height, bool* hasAlpha, unsigned char** pixels);
bool ReadJPEGMemory(const unsigned char* data, size_t size, int* width, int* height, bool* hasAlpha,
                    unsigned char** pixels);

// A new RGBA array of count pixels from RGB ones, alpha 255.
unsigned char* WidenToRGBA(const unsigned char* rgb, size_t count);

// Writes RGBA pixels to a "raw:" path or a write-folder path: PNG for the
// extension "png" (any case), JPEG at quality 95 without alpha otherwise.
// A file that cannot be opened or encoded is not written.
void WriteImageFile(const char* path, const unsigned char* pixels, int width, int height);
// Writes an RGBA PNG to a full path; false when nothing or only part was
// written.
bool WritePNGFile(const char* path, int width, int height, const unsigned char* pixels);

// Where a GIF's bytes come from: up to length bytes into buffer, answering
// how many were read.
class cGIFSource {
 public:
  virtual ~cGIFSource() = default;
  virtual int Read(unsigned char* buffer, int length) = 0;
};

// What a GIF decodes into: the canvas size once, then the whole RGBA canvas
// after each frame with the frame's delay in seconds.
class cGIFFrames {
 public:
  virtual ~cGIFFrames() = default;
  virtual void Begin(int width, int height) = 0;
  virtual void Frame(const unsigned char* canvas, float delay) = 0;
};

// Decodes every frame of a GIF onto its logical screen. Frames are clipped to
// the screen, pixels whose colour index the colour map lacks are left as
// they are, and a frame without any colour map refuses the file. Reports
// "Failed to load gif image" when the data is no GIF and "Failed to parse gif
// image" when it holds no readable frame or its frames cost more work than
// its bytes allow (kMaxDecodePixelsPerByte).
bool DecodeGIF(cGIFSource& source, cGIFFrames& frames);

namespace TYN {
// Finds the file to read and decodes it by its extension (".png" as PNG,
// anything else as JPEG) into RGBA pixels; false after the error.
bool PlatformLoadImageFile(const char* path, unsigned char** pixels, int* width, int* height);
}  // namespace TYN
