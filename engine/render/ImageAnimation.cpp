// Animated images: the frames of a GIF, each the whole canvas compressed
// with zlib at its fastest level, and the per-frame step that shows them by
// the engine clock.
#include <cstring>
#include <new>

#include <zlib.h>

#include "core/display/Clock.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "render/Image.h"
#include "render/ImageFiles.h"

namespace {

// AddFrame grows by 3/2 rounded down, so this must be at least 2: a capacity of 1 would stay 1 and
// the new frame would land past the array.
const uint32_t kFirstFrameCapacity = 4;

}  // namespace

// Resets the animation state but leaves the image linked in the animated list, where
// UpdateAnimatedImages skips it because its frame count is 0. The zeroed start time makes the next
// animation begin its timing afresh.
void cImage::FreeFrames()
{
  if (m_pFrames) {
    for (uint32_t i = 0; i < m_iFrameCount; ++i) delete[] m_pFrames[i].m_pData;
    delete[] m_pFrames;
    m_pFrames = nullptr;
  }
  m_iFrameCount = 0;
  m_iCurrentFrame = 0;
  m_iFrameCapacity = 0;
  m_fFrameStart = 0;
}

// The canvas is only read, so the decoder may reuse it for the next frame. Capacity runs 4, 6, 9,
// 13 as frames arrive.
void cImage::AddFrame(const unsigned char* canvas, size_t bytes, float delay)
{
  if (m_iFrameCount == m_iFrameCapacity) {
    const uint32_t capacity = m_iFrameCapacity ? m_iFrameCapacity * 3 / 2 : kFirstFrameCapacity;
    cImageFrame* frames = new cImageFrame[capacity];
    // This copies the data pointers, not the data. cImageFrame has no destructor, so deleting the
    // old array leaves the compressed blocks alive for the new one.
    for (uint32_t i = 0; i < m_iFrameCount; ++i) frames[i] = m_pFrames[i];
    delete[] m_pFrames;
    m_pFrames = frames;
    m_iFrameCapacity = capacity;
  }
  cImageFrame& frame = m_pFrames[m_iFrameCount++];
  frame.m_fDelay = delay;
  // A frame that does not compress keeps no data and is never shown.
  uLongf size = compressBound(uLong(bytes));
  unsigned char* packed = new (std::nothrow) unsigned char[size];
  if (packed && compress2(packed, &size, canvas, uLong(bytes), 1) == Z_OK) {
    // The first buffer has the worst-case size; compress2 has set size to the real count, so the
    // kept copy is exactly that long.
    frame.m_pData = new (std::nothrow) unsigned char[size];
    if (frame.m_pData) {
      std::memcpy(frame.m_pData, packed, size);
      frame.m_iCompressedSize = uint32_t(size);
    }
  }
  delete[] packed;
}

bool cImage::LoadGIF(const char* path, unsigned char** pixels, int* width, int* height)
{
  *pixels = nullptr;
  cFile file;
  if (!file.OpenToRead(path)) {
    TYN::ReportWarning(cString("Failed to load gif image"));
    return false;
  }

  // Both helper classes are local to a member function and so share its access to the private
  // members of cImage.
  class FileSource : public cGIFSource {
   public:
    explicit FileSource(cFile& file) : m_file(file) {}
    int Read(unsigned char* buffer, int length) override
    {
      // A negative count is turned into 0, so the decoder sees no bytes rather than a negative
      // length.
      const int read = m_file.ReadData(buffer, unsigned(length));
      return read > 0 ? read : 0;
    }

   private:
    cFile& m_file;
  };

  // The frames go into this image; the first one is also handed out.
  class Frames : public cGIFFrames {
   public:
    Frames(cImage& image, unsigned char** first) : m_image(image), m_pFirst(first) {}
    void Begin(int width, int height) override
    {
      m_image.FreeFrames();
      m_image.m_pFrames = new cImageFrame[kFirstFrameCapacity];
      m_image.m_iFrameCapacity = kFirstFrameCapacity;
      m_image.m_iFrameWidth = width;
      m_image.m_iFrameHeight = height;
      m_iBytes = size_t(width) * size_t(height) * 4;
      // An image with a predecessor, or at the head, is already linked. Linking it again on a
      // second load would corrupt the list.
      if (!m_image.m_pPrevAnimated && g_pAnimatedImages != &m_image) {
        m_image.m_pNextAnimated = g_pAnimatedImages;
        if (g_pAnimatedImages) g_pAnimatedImages->m_pPrevAnimated = &m_image;
        g_pAnimatedImages = &m_image;
      }
    }
    void Frame(const unsigned char* canvas, float delay) override
    {
      m_image.AddFrame(canvas, m_iBytes, delay);
      if (*m_pFirst) return;
      *m_pFirst = new (std::nothrow) unsigned char[m_iBytes];
      if (*m_pFirst) std::memcpy(*m_pFirst, canvas, m_iBytes);
    }

   private:
    cImage& m_image;
    unsigned char** m_pFirst;
    size_t m_iBytes = 0;
  };

  FileSource source(file);
  Frames frames(*this, pixels);
  // Success also needs a first frame to hand out. On failure the caller gets a null pixel pointer,
  // and width and height stay untouched.
  if (!DecodeGIF(source, frames) || !*pixels) {
    delete[] * pixels;
    *pixels = nullptr;
    return false;
  }
  *width = m_iFrameWidth;
  *height = m_iFrameHeight;
  return true;
}

void cImage::UpdateAnimatedImages()
{
  const float now = TYN::GetRunTime();
  for (cImage* image = g_pAnimatedImages; image; image = image->m_pNextAnimated) {
    if (image->m_iFrameCount <= 1) continue;
    // Zero means not started: the first frame's delay counts from the first update, not from
    // loading.
    if (image->m_fFrameStart == 0) {
      image->m_fFrameStart = now;
      continue;
    }
    // With a start of 10.0 and a delay of 0.5, the frame stays at 10.4 and changes at 10.6. One
    // call advances an image by at most one frame, however late it comes.
    const float delay = image->m_pFrames[image->m_iCurrentFrame].m_fDelay;
    // A clock that went back shows the next frame too.
    if (now <= image->m_fFrameStart + delay && now >= image->m_fFrameStart - 0.1f) continue;
    image->m_iCurrentFrame = (image->m_iCurrentFrame + 1) % image->m_iFrameCount;
    const cImageFrame& frame = image->m_pFrames[image->m_iCurrentFrame];
    if (frame.m_pData) {
      const size_t bytes = size_t(image->m_iFrameWidth) * size_t(image->m_iFrameHeight) * 4;
      uLongf size = uLongf(bytes);
      unsigned char* canvas = new (std::nothrow) unsigned char[bytes];
      // size goes in as the room available and comes back as the bytes written; a canvas that
      // unpacks short is not uploaded.
      if (canvas && uncompress(canvas, &size, frame.m_pData, frame.m_iCompressedSize) == Z_OK &&
          size == bytes) {
        image->LoadFromData(image->m_iFrameWidth, image->m_iFrameHeight, canvas, FORMAT_RGBA);
      }
      delete[] canvas;
    }
    // Set even when the frame had no usable data: the previous picture then stays up for that
    // frame's delay.
    image->m_fFrameStart = now;
  }
}
