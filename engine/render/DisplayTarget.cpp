// The render target of the display (the window or an image), the clear and
// the transparency modes: the renderer's side of the display.
#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace {

// The frame buffer rendering goes into gets its mipmaps and stops being current.
void ReleaseCurrentFrameBuffer()
{
  if (cFrameBuffer* current = cFrameBuffer::GetCurrent()) {
    current->GenerateMipmaps();
    cFrameBuffer::ClearCurrent();
  }
}

// The image under an ID, or null after the error "<what> <id> - image does not exist ".
cImage* FindTargetImage(const char* what, int id)
{
  cImage* image = TYN::g_Images.GetItem((unsigned int)id);
  if (!image) {
    cString text(what);
    text.AppendInt(id);
    text.Append(" - image does not exist ");
    TYN::ReportError(text);
  }
  return image;
}

}  // namespace

namespace TYN {

void SetRenderToImage(int colorImage, int depthImage)
{
  cImage* colour = nullptr;
  cImage* depth = nullptr;
  if (colorImage != 0 && !(colour = FindTargetImage("Failed to render to color image ", colorImage))) return;
  // Its pixels are about to change.
  if (colour) colour->StoreCompressedCopy(nullptr, 0);
  if (depthImage > 0 && !(depth = FindTargetImage("Failed to render to depth image ", depthImage))) return;
  if (!colour && !depth) {
    ReportErrorText("Failed to set render to image, at least one image must be greater than 0");
    return;
  }
  // A negative depth ID asks for a depth buffer of the frame buffer's own.
  const bool ownDepth = depthImage < 0;

  cImage* sized = colour ? colour : depth;
  BeginImageTarget(sized->GetTextureWidth(), sized->GetTextureHeight());
  cFrameBuffer* frameBuffer = cFrameBuffer::FindFrameBuffer(colour, depth, ownDepth);
  if (!frameBuffer) frameBuffer = new cFrameBuffer(colour, true, depth, true, ownDepth);
  frameBuffer->Bind();
  cRenderer::SetViewport(0, 0, (int)GetRenderImageWidth(), (int)GetRenderImageHeight());
  ResetImageScissor();
}

void SetRenderToScreen()
{
  EndImageTarget();
  UnbindFrameBuffer();
  RecalculateDisplay();
}

void UnbindFrameBuffer()
{
  ReleaseCurrentFrameBuffer();
  cRenderer::BindDefaultFrameBuffer();
  cRenderer::SetViewport(0, 0, GetDeviceWidth(), GetDeviceHeight());
}

void ClearScreen()
{
  NotifyTargetClear();
  cRenderer::ClearScreen();
}

void ClearDepthBuffer() { cRenderer::ClearDepthBuffer(); }

void PlatformSetTransparencyMode(int mode)
{
  switch (mode) {
    case 0:  // opaque
      cRenderer::SetDepthWrite(1);
      cRenderer::SetDepthFunc(1);
      cRenderer::SetBlendEnabled(0);
      break;
    case 1:  // alpha blending
      cRenderer::SetDepthWrite(0);
      cRenderer::SetDepthFunc(3);
      cRenderer::SetBlendEnabled(1);
      cRenderer::SetBlendFunc(2, 3);
      break;
    case 2:  // additive
      cRenderer::SetDepthWrite(0);
      cRenderer::SetDepthFunc(3);
      cRenderer::SetBlendEnabled(1);
      cRenderer::SetBlendFunc(1, 1);
      break;
    default:
      break;
  }
}

}  // namespace TYN
