// cFrameBuffer: a GL framebuffer object for rendering into images, with a
// colour image and/or a depth image attached, and optionally a 24-bit depth
// renderbuffer of its own. Frame buffers are found per pair of images, kept
// in one process-wide list and deleted only with one of their images.
#pragma once

#include <cstdint>

class cImage;

class cFrameBuffer {
 public:
  enum {
    FLAG_POWER_OF_TWO = 1,  // both dimensions are powers of two
    FLAG_KEEP_COLOUR = 2,   // the colour image outlives the frame buffer
    FLAG_KEEP_DEPTH = 4,    // the depth image outlives the frame buffer
    FLAG_OWN_DEPTH = 8,     // the frame buffer has a depth renderbuffer
  };

  // Builds the GL objects and puts the frame buffer at the head of the list.
  // Rendering stays on the window; Bind to render into it.
  cFrameBuffer(cImage* colour, bool keepColour, cImage* depth, bool keepDepth, bool ownDepth);
  ~cFrameBuffer();
  cFrameBuffer(const cFrameBuffer&) = delete;
  cFrameBuffer& operator=(const cFrameBuffer&) = delete;

  // The first frame buffer with exactly these images (either may be null)
  // and the same own-depth choice, or null.
  static cFrameBuffer* FindFrameBuffer(cImage* colour, cImage* depth, bool ownDepth);
  // Deletes every frame buffer that uses the image; images whose keep flag
  // is clear are deleted with it. Called by the image destructor.
  static void DeleteForImage(cImage* image);

  // The frame buffer rendering goes into, or null while it goes to the window.
  static cFrameBuffer* GetCurrent() { return g_pCurrent; }
  // Rendering has returned to the window: no frame buffer is current. The
  // display layer calls it after GenerateMipmaps.
  static void ClearCurrent() { g_pCurrent = nullptr; }

  // Makes this frame buffer current; the colour image of the one current
  // before it gets its mipmaps regenerated.
  void Bind();
  // Regenerates the colour image's mipmaps when its size is a power of two.
  void GenerateMipmaps();

  void CreateObjects(cImage* colour, cImage* depth, bool ownDepth);
  void DeleteObjects();
  void BindObject();

  cImage* GetColourImage() const { return m_pColourImage; }
  cImage* GetDepthImage() const { return m_pDepthImage; }
  uint8_t GetFlags() const { return m_iFlags; }
  uint32_t GetFrameBufferName() const { return m_iFrameBuffer; }
  uint32_t GetDepthRenderBufferName() const { return m_iDepthRenderBuffer; }

 private:
  cFrameBuffer* m_pNext = nullptr;
  cImage* m_pColourImage = nullptr;
  cImage* m_pDepthImage = nullptr;
  uint8_t m_iFlags = 0;
  uint32_t m_iFrameBuffer = 0;
  uint32_t m_iDepthRenderBuffer = 0;

  static cFrameBuffer* g_pFrameBuffers;
  static cFrameBuffer* g_pCurrent;
};
