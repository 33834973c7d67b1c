// cFrameBuffer: the GL side of rendering into images, the list of frame
// buffers and the current one.
#include "render/FrameBuffer.h"

#include <cstdio>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Renderer.h"

// Attaches images to GL framebuffer objects so that drawing lands in their textures instead of the
// window. The constructor unbinds the images from the texture stages, builds the GL objects and
// links the new object into a shared list, which FindFrameBuffer and DeleteForImage search by
// image pointer. Bind switches rendering and records the target in a second shared pointer, so a
// repeated bind costs nothing and the target being left gets its mipmaps rebuilt. Without the GL
// entry points an object still joins the list, but its framebuffer name stays 0 and Bind only
// warns.
cFrameBuffer* cFrameBuffer::g_pFrameBuffers = nullptr;
cFrameBuffer* cFrameBuffer::g_pCurrent = nullptr;

namespace {

// The frame-buffer entry points are optional; without the whole set no GL
// framebuffer is made, and binding one is only warned about.
bool HaveFrameBufferFunctions()
{
  return gl.BindFramebufferEXT && gl.GenFramebuffersEXT && gl.FramebufferTexture2DEXT &&
         gl.FramebufferRenderbufferEXT && gl.CheckFramebufferStatusEXT && gl.DeleteFramebuffersEXT &&
         gl.BindRenderbufferEXT && gl.DeleteRenderbuffersEXT && gl.GenRenderbuffersEXT &&
         gl.RenderbufferStorageEXT;
}

// Shows the GL name of a known incomplete status; an unlisted one falls through the switch and is
// shown as a decimal number.
void ShowStatus(GLenum status)
{
  switch (status) {
    case 0x8CD6:
      TYN::ShowMessage("GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
      return;
    case 0x8CD7:
      TYN::ShowMessage("GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
      return;
    case 0x8CDB:
      TYN::ShowMessage("GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER");
      return;
    case 0x8CDC:
      TYN::ShowMessage("GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER");
      return;
    case 0x8CDD:
      TYN::ShowMessage("GL_FRAMEBUFFER_UNSUPPORTED");
      return;
  }
  char text[64];
  std::snprintf(text, sizeof(text), "Framebuffer error: %u", unsigned(status));
  TYN::ShowMessage(text);
}

}  // namespace

cFrameBuffer::cFrameBuffer(cImage* colour, bool keepColour, cImage* depth, bool keepDepth, bool ownDepth)
    : m_pColourImage(colour), m_pDepthImage(depth)
{
  // The colour image decides the size, the depth image only when there is no colour; with neither,
  // the size is 0 and the power-of-two flag stays clear.
  const cImage* sized = colour ? colour : depth;
  const int width = sized ? sized->GetWidth() : 0;
  const int height = sized ? sized->GetHeight() : 0;
  if (width > 0 && height > 0 && cImage::IsPowerOfTwo(uint32_t(width)) &&
      cImage::IsPowerOfTwo(uint32_t(height)))
    m_iFlags |= FLAG_POWER_OF_TWO;
  // A keep flag is set only for an image that exists, while the own-depth flag records the request
  // as given, because FindFrameBuffer compares it with the caller's choice.
  if (colour && keepColour) m_iFlags |= FLAG_KEEP_COLOUR;
  if (depth && keepDepth) m_iFlags |= FLAG_KEEP_DEPTH;
  if (ownDepth) m_iFlags |= FLAG_OWN_DEPTH;

  // No texture may be sampled while it is rendered into.
  if (colour) colour->UnbindFromStages();
  if (depth) depth->UnbindFromStages();

  CreateObjects(colour, depth, ownDepth);
  m_pNext = g_pFrameBuffers;
  g_pFrameBuffers = this;
}

cFrameBuffer::~cFrameBuffer()
{
  if (g_pCurrent == this) g_pCurrent = nullptr;
  // Walks the addresses of the links rather than the objects, so removing the head needs no
  // special case.
  for (cFrameBuffer** link = &g_pFrameBuffers; *link; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      break;
    }
  }
  DeleteObjects();
}

cFrameBuffer* cFrameBuffer::FindFrameBuffer(cImage* colour, cImage* depth, bool ownDepth)
{
  for (cFrameBuffer* fb = g_pFrameBuffers; fb; fb = fb->m_pNext) {
    if (fb->m_pColourImage == colour && fb->m_pDepthImage == depth &&
        ((fb->m_iFlags & FLAG_OWN_DEPTH) != 0) == ownDepth)
      return fb;
  }
  return nullptr;
}

void cFrameBuffer::DeleteForImage(cImage* image)
{
  if (!image) return;
  // Deleting an image that is not kept runs its own destructor, which may take
  // further frame buffers out of the list, so every deletion starts the scan
  // again from the head.
  for (;;) {
    cFrameBuffer* fb = g_pFrameBuffers;
    while (fb && fb->m_pColourImage != image && fb->m_pDepthImage != image) fb = fb->m_pNext;
    if (!fb) return;

    // Rendering goes back to the window while the object still exists; the destructor itself only
    // clears the current pointer.
    if (g_pCurrent == fb) TYN::UnbindFrameBuffer();
    // Both images are picked out before the delete, since the flags and pointers go away with the
    // frame buffer.
    cImage* colour = (fb->m_iFlags & FLAG_KEEP_COLOUR) ? nullptr : fb->m_pColourImage;
    cImage* depth = (fb->m_iFlags & FLAG_KEEP_DEPTH) ? nullptr : fb->m_pDepthImage;
    delete fb;
    // The image whose deletion brought us here is already on its way out.
    if (colour && !colour->IsBeingDeleted()) delete colour;
    // One image may serve as both attachments and must not be deleted twice.
    if (depth && depth != colour && !depth->IsBeingDeleted()) delete depth;
  }
}

void cFrameBuffer::CreateObjects(cImage* colour, cImage* depth, bool ownDepth)
{
  if (m_iFrameBuffer) DeleteObjects();
  if (!HaveFrameBufferFunctions()) return;

  gl.GenFramebuffersEXT(1, &m_iFrameBuffer);
  // Attachments and the status check act on the bound framebuffer, so it has to be bound first.
  Bind();

  if (colour) {
    gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                               colour->GetTextureID(), 0);
  } else {
    // With no colour attachment, drawing and reading of colour must be switched off, or GL reports
    // the framebuffer as incomplete.
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
  }

  if (depth) {
    gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                               depth->GetTextureID(), 0);
  } else if (ownDepth) {
    // The renderbuffer takes the size of the whole texture, not of the image: a 64x64 image inside
    // a 512x512 texture gets 512x512 depth.
    const GLsizei width = colour ? GLsizei(colour->GetTextureWidth()) : 32;
    const GLsizei height = colour ? GLsizei(colour->GetTextureHeight()) : 32;
    gl.GenRenderbuffersEXT(1, &m_iDepthRenderBuffer);
    gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_iDepthRenderBuffer);
    gl.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                  m_iDepthRenderBuffer);
  }

  const GLenum status = gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) ShowStatus(status);

  // A frame buffer that was current before this call is not restored; the caller has to bind it
  // again.
  TYN::UnbindFrameBuffer();
  if (!colour) {
    gl.DrawBuffer(GL_BACK);
    gl.ReadBuffer(GL_BACK);
  }
}

void cFrameBuffer::DeleteObjects()
{
  // Zeroing the names afterwards makes a second call harmless and lets Bind see that nothing is
  // there.
  if (m_iFrameBuffer && gl.DeleteFramebuffersEXT) gl.DeleteFramebuffersEXT(1, &m_iFrameBuffer);
  if (m_iDepthRenderBuffer && gl.DeleteRenderbuffersEXT) gl.DeleteRenderbuffersEXT(1, &m_iDepthRenderBuffer);
  m_iFrameBuffer = 0;
  m_iDepthRenderBuffer = 0;
}

void cFrameBuffer::BindObject() { gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_iFrameBuffer); }

void cFrameBuffer::Bind()
{
  if (g_pCurrent == this) return;
  if (!m_iFrameBuffer) {
    TYN::ReportWarning(cString("Tried to bind frame buffer that doesn't exist"));
    return;
  }
  // Done on leaving, when the drawing into that image is finished and its smaller levels can be
  // derived from it.
  if (g_pCurrent) g_pCurrent->GenerateMipmaps();
  BindObject();
  g_pCurrent = this;
}

void cFrameBuffer::GenerateMipmaps()
{
  if (m_pColourImage && (m_iFlags & FLAG_POWER_OF_TWO)) m_pColourImage->GenerateMipmaps();
}
