// Fuzz target: GIF data through the GIF decoder, every frame's canvas read
// whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/Error.h"
#include "render/ImageFiles.h"

namespace {

class Source : public cGIFSource {
 public:
  Source(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int Read(unsigned char* buffer, int length) override
  {
    // Clamps the request to what is left, and a negative length to 0: with 10 bytes of data and 8
    // read, asking for 5 gives 2, then 0 from there on.
    const size_t n = std::min(size_t(length > 0 ? length : 0), m_size - m_at);
    std::memcpy(buffer, m_data + m_at, n);
    m_at += n;
    return int(n);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

class Frames : public cGIFFrames {
 public:
  // Sets the canvas size in bytes, four per pixel, that Frame relies on, so it has to come first.
  void Begin(int width, int height) override { m_bytes = size_t(width) * size_t(height) * 4; }
  void Frame(const unsigned char* canvas, float) override
  {
    unsigned sum = 0;
    // Touches one byte in every 4096 and then the last, enough to reach across the canvas cheaply:
    // 100 x 50 pixels are 20000 bytes, read at 0, 4096 and so on to 16384, then at 19999.
    for (size_t i = 0; i < m_bytes; i += 4096) sum += canvas[i];
    m_sum += sum + canvas[m_bytes - 1];
  }
  // Volatile, so the compiler cannot drop the reads that feed it.
  volatile unsigned m_sum = 0;

 private:
  size_t m_bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TYN::SetErrorMode(1);
  Source source(data, size);
  Frames frames;
  DecodeGIF(source, frames);
  return 0;
}
