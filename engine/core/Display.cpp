// The display: maps the virtual resolution onto the render target (the
// window's client area or an image) through a letterboxed viewport of the
// display aspect, and keeps scissor, clear colour and the 2D projection.
#include "core/Display.h"

#include <utility>

#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathCommands.h"
#include "core/base/MathTypes.h"
#include "core/base/String.h"
#include "core/WindowMode.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Text.h"
#include "scene3d/Camera.h"

namespace {

// The frame buffer rendering goes into gets its mipmaps and stops being current.
void ReleaseCurrentFrameBuffer()
{
  // Mipmaps are built only when drawing into the target ends, so the smaller levels match its
  // final pixels. This has to come before the current pointer is cleared.
  if (cFrameBuffer* current = cFrameBuffer::GetCurrent()) {
    current->GenerateMipmaps();
    cFrameBuffer::ClearCurrent();
  }
}

// The image under an ID, or null after the error "<what> <id> - image does not exist ".
cImage* FindTargetImage(const char* what, int id)
{
  // A negative ID turns into a very large unsigned one here and is looked up like any other.
  cImage* image = TYN::g_Images.GetItem((unsigned int)id);
  if (!image) {
    cString text(what);
    text.AppendInt(id);
    text.Append(" - image does not exist ");
    TYN::ReportError(text);
  }
  return image;
}

// Three kinds of unit are mixed here: device, image, viewport and scissor values are target
// pixels, while the borders and userScissor are in virtual units. The derived fields are stale
// until RecalculateDisplay runs.
struct DisplayState {
  int deviceWidth = 0, deviceHeight = 0;
  int windowWidth = 0, windowHeight = 0;
  int virtualWidth = 100, virtualHeight = 100;
  float displayAspect = 2.0f / 3.0f;
  bool followDevice = false;
  bool renderToImage = false;
  // Meaningful only while renderToImage is set; the last image's size stays here afterwards.
  unsigned int imageWidth = 0, imageHeight = 0;
  float viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
  float borderWidth = 0, borderHeight = 0;
  float aspectCorrection = 2.0f / 3.0f;
  // Position and size (x, y, width, height), unlike userScissor, which holds two corners.
  int scissor[4] = {0, 0, 0, 0};
  // Kept as the caller gave it, so the pixel rectangle can be derived again whenever the viewport
  // or the target changes.
  float userScissor[4] = {0, 0, 0, 0};
  bool userScissorGiven = false;
  Matrix4 ortho;  // identity until the first recalculation
  unsigned int clearColor = 0, borderColor = 0;
  float viewOffsetX = 0, viewOffsetY = 0, viewZoom = 1.0f;
  int viewZoomMode = 0;
};

DisplayState g;

bool SameParity(int a, int b) { return ((a ^ b) & 1) == 0; }

// The letterboxed size along one axis: the fitted size f rounded down or up so
// that the two bars left over keep the same whole number of pixels.
float FitWithEvenBars(float f, int full)
{
  // For a target 800 high and f = 666.67, 666 is even like 800 and stays, leaving two bars of 67.
  // With a height of 801 the parities differ, so f goes up to 667 and the bars are again 67.
  const int low = TYN::Floor(f);
  return (float)(SameParity(low, full) ? low : TYN::Ceil(f));
}

void FlipOrthoVertically()
{
  // Negating both the y scale and the y translation mirrors the picture vertically. A second call
  // undoes the first, so callers must flip only when the kind of target changes or the matrix has
  // just been rebuilt.
  g.ortho[5] = -g.ortho[5];
  g.ortho[13] = -g.ortho[13];
}

// Text size and physics walls follow every change of the virtual area.
void RefreshDependants()
{
  if (cText* print = TYN::GetPrintText()) print->RefreshSize();
  TYN::UpdatePhysicsWalls();
}

}  // namespace

namespace TYN {

// Derives viewport, borders, scissor and projection from the target size, the virtual size and the
// display aspect. Call it after changing any of these; the steps below build on each other in this
// order.
void RecalculateDisplay()
{
  int targetW = g.deviceWidth, targetH = g.deviceHeight;
  if (g.renderToImage) {
    targetW = (int)g.imageWidth;
    targetH = (int)g.imageHeight;
  }
  const float W = (float)targetW, H = (float)targetH;
  const float A = g.displayAspect;
  const float D = W / H;

  float vw = W, vh = H, bx = 0, by = 0;
  // A display wider than the target gets bars above and below, a narrower one gets them left and
  // right. Equal aspects skip both branches and fill the target.
  if (A > D) {
    vh = FitWithEvenBars(W / A, targetH);
    by = (H - vh) * 0.5f;
  } else if (D > A) {
    vw = FitWithEvenBars(H * A, targetW);
    bx = (W - vw) * 0.5f;
  }

  const float virtualW = (float)g.virtualWidth, virtualH = (float)g.virtualHeight;
  // This is 1 when a virtual unit is as wide as it is high. A 100 x 100 resolution shown at 2:3
  // gives 2/3.
  g.aspectCorrection = A / (virtualW / virtualH);
  // Bar pixels times virtual units per pixel: a bar of 67 pixels beside a viewport of 666 pixels
  // for 100 units is about 10.06 units.
  g.borderWidth = (float)Round(bx) * (virtualW / (float)Round(vw));
  g.borderHeight = (float)Round(by) * (virtualH / (float)Round(vh));
  g.viewportX = (float)Round(bx);
  g.viewportY = (float)Round(by);
  g.viewportWidth = (float)Round(vw);
  g.viewportHeight = (float)Round(vh);

  if (!g.userScissorGiven) {
    const int x = (int)g.viewportX, y = (int)g.viewportY;
    g.scissor[0] = x;
    g.scissor[1] = y;
    g.scissor[2] = Round(g.viewportX + g.viewportWidth) - x;
    g.scissor[3] = Round(g.viewportY + g.viewportHeight) - y;
  } else {
    // Converting the corners reads the viewport and border fields, so this must follow their
    // assignment.
    SetScissor(g.userScissor[0], g.userScissor[1], g.userScissor[2], g.userScissor[3]);
  }

  // The renderer's viewport covers the whole target, bars included; the letterbox comes from the
  // projection alone, so sprites can be drawn into the bars.
  cRenderer::SetViewport(0, 0, targetW, targetH);

  // The range spans the whole target in virtual units. With 100 units on 666 of 800 pixels and a
  // border of 10.06, the bottom is 110.06 and the top 110.06 - 120.12 = -10.06.
  g.ortho.MakeOrtho(-g.borderWidth, virtualW * W / g.viewportWidth - g.borderWidth, virtualH + g.borderHeight,
                    virtualH + g.borderHeight - virtualH * H / g.viewportHeight, 0.0f, 1.0f);
  // MakeOrtho has just replaced the matrix, so the flip for images must be applied anew.
  if (g.renderToImage) FlipOrthoVertically();
  cShader::SetOrthoMatrix(g.ortho);
}

void SetVirtualResolution(int width, int height)
{
  // The lower limit of 1 keeps the divisions by the virtual size valid.
  g.virtualWidth = width < 1 ? 1 : width;
  g.virtualHeight = height < 1 ? 1 : height;
  g.displayAspect = (float)g.virtualWidth / (float)g.virtualHeight;
  RecalculateDisplay();
  RefreshDependants();
  cText* print = GetPrintText();
  // Until a print size has been set explicitly, it follows the resolution: 1024 units wide gives
  // about 34.1.
  if (print && !IsPrintSizeSet()) print->SetSize((float)g.virtualWidth / 30.0f);
}

void SetDisplayAspect(float aspect)
{
  // Zero takes the aspect of the virtual resolution, a negative value that of the device. Only the
  // negative one keeps following later device size changes.
  g.followDevice = false;
  if (aspect == 0) {
    aspect = (float)g.virtualWidth / (float)g.virtualHeight;
  } else if (aspect < 0) {
    aspect = (float)g.deviceWidth / (float)g.deviceHeight;
    g.followDevice = true;
  }
  g.displayAspect = aspect;
  RecalculateDisplay();
  RefreshDependants();
}

void UpdateDeviceSize(int width, int height)
{
  const int oldW = g.deviceWidth, oldH = g.deviceHeight;
  const int oldWinW = g.windowWidth, oldWinH = g.windowHeight;
  g.deviceWidth = g.windowWidth = width;
  g.deviceHeight = g.windowHeight = height;
  // The zero checks below come after this call, so the old size returns only if the fields still
  // hold a zero.
  if (width == 0 || height == 0) PlatformUpdateDeviceSize();
  // A minimised window reports 0 x 0: keep the size it had.
  if (g.deviceWidth == 0 || g.deviceHeight == 0) {
    // Both sides are restored even if only one is zero, so the width and height always belong
    // together.
    g.deviceWidth = oldW;
    g.deviceHeight = oldH;
  }
  if (g.windowWidth == 0 || g.windowHeight == 0) {
    g.windowWidth = oldWinW;
    g.windowHeight = oldWinH;
  }
  TYN::cCamera::SetAllAspectRatio((float)g.deviceWidth / (float)g.deviceHeight);
  // Must precede the recalculation, which reads displayAspect.
  if (g.followDevice) g.displayAspect = (float)g.deviceWidth / (float)g.deviceHeight;
  if (g.deviceWidth != oldW || g.deviceHeight != oldH) RecalculateDisplay();
}

int GetDeviceWidth() { return g.deviceWidth; }
int GetDeviceHeight() { return g.deviceHeight; }
int GetVirtualWidth() { return g.virtualWidth; }
int GetVirtualHeight() { return g.virtualHeight; }
float GetDisplayAspect() { return g.displayAspect; }

// One target pixel in virtual units; 0 while there is no viewport yet.
float GetVirtualUnitsPerPixelX()
{
  const int width = Round(g.viewportWidth);
  return width == 0 ? 0.0f : (float)g.virtualWidth / (float)width;
}

float GetVirtualUnitsPerPixelY()
{
  const int height = Round(g.viewportHeight);
  return height == 0 ? 0.0f : (float)g.virtualHeight / (float)height;
}

// The visible area reaches past the virtual one by the border: 100 units with a border of 10 run
// from -10 to 110.
float GetScreenBoundsLeft() { return -g.borderWidth; }
float GetScreenBoundsTop() { return -g.borderHeight; }
float GetScreenBoundsRight() { return (float)g.virtualWidth + g.borderWidth; }
float GetScreenBoundsBottom() { return (float)g.virtualHeight + g.borderHeight; }

int ScreenToDeviceX(float x)
{
  const float vw = (float)g.virtualWidth;
  // An image spans the virtual width plus both borders. With 100 units, borders of 10 and an image
  // 240 wide, x = 0 lands on 10 / 120 * 240 = 20.
  if (g.renderToImage) return Round((g.borderWidth + x) / (2.0f * g.borderWidth + vw) * (float)g.imageWidth);
  return Round(x / vw * g.viewportWidth + g.viewportX);
}

int ScreenToDeviceY(float y)
{
  const float vh = (float)g.virtualHeight;
  if (g.renderToImage)
    return Round((g.borderHeight + y) / (2.0f * g.borderHeight + vh) * (float)g.imageHeight);
  // On screen y is turned over: 0 maps to the viewport's upper edge, viewportY + viewportHeight,
  // and the full virtual height to viewportY.
  return Round((vh - y) / vh * g.viewportHeight + g.viewportY);
}

float WorldToScreenX(float x)
{
  const float half = (float)g.virtualWidth * 0.5f;
  // Mode 1 zooms about the centre, other modes about the origin. At width 100, zoom 2 and no
  // offset, x = 60 becomes 70 in mode 1 and 120 otherwise.
  if (g.viewZoomMode == 1) return (x - half - g.viewOffsetX) * g.viewZoom + half;
  return (x - g.viewOffsetX) * g.viewZoom;
}

float WorldToScreenY(float y)
{
  const float half = (float)g.virtualHeight * 0.5f;
  if (g.viewZoomMode == 1) return (y - half - g.viewOffsetY) * g.viewZoom + half;
  return (y - g.viewOffsetY) * g.viewZoom;
}

float GetViewZoom() { return g.viewZoom; }

void SetScissor(float x1, float y1, float x2, float y2)
{
  g.userScissor[0] = x1;
  g.userScissor[1] = y1;
  g.userScissor[2] = x2;
  g.userScissor[3] = y2;
  g.userScissorGiven = true;

  // Zeros bypass the conversion, which would move them to the viewport's corner.
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    g.scissor[0] = g.scissor[1] = g.scissor[2] = g.scissor[3] = 0;
    cRenderer::SetScissor(0, 0, 0, 0);
    return;
  }
  // Ordered corners keep the width and height computed below from going negative.
  if (x1 > x2) std::swap(x1, x2);
  // Window y counts from the bottom, so there the lower edge comes first.
  if (g.renderToImage ? y1 > y2 : y1 < y2) std::swap(y1, y2);
  const int X1 = ScreenToDeviceX(x1), Y1 = ScreenToDeviceY(y1);
  const int X2 = ScreenToDeviceX(x2), Y2 = ScreenToDeviceY(y2);
  g.scissor[0] = X1;
  g.scissor[1] = Y1;
  g.scissor[2] = X2 - X1;
  g.scissor[3] = Y2 - Y1;
  cRenderer::SetScissor(g.scissor[0], g.scissor[1], g.scissor[2], g.scissor[3]);
}

void RestoreScissor() { cRenderer::SetScissor(g.scissor[0], g.scissor[1], g.scissor[2], g.scissor[3]); }

void SetRenderToImage(int colorImage, int depthImage)
{
  // Both IDs are resolved before the target state is touched, so a failed lookup leaves the
  // current target in force.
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

  DrawQueuedLines();  // lines queued so far belong to the old target
  // Going from one image straight to another must not flip again, or the picture would be upside
  // down.
  if (!g.renderToImage) {
    FlipOrthoVertically();
    cShader::SetOrthoMatrix(g.ortho);
    TYN::cCamera::SetAllFlipVertical(1);
  }
  g.renderToImage = true;
  // With both images given, the colour image decides the size.
  cImage* sized = colour ? colour : depth;
  g.imageWidth = sized->GetTextureWidth();
  g.imageHeight = sized->GetTextureHeight();
  cFrameBuffer* frameBuffer = cFrameBuffer::FindFrameBuffer(colour, depth, ownDepth);
  if (!frameBuffer) frameBuffer = new cFrameBuffer(colour, true, depth, true, ownDepth);
  frameBuffer->Bind();
  cRenderer::SetViewport(0, 0, (int)g.imageWidth, (int)g.imageHeight);
  // Borders and projection are not recalculated here: the area last set up, bars included, is
  // stretched over the image.
  if (!g.userScissorGiven) {
    const int x = ScreenToDeviceX(0), y = ScreenToDeviceY(0);
    g.scissor[0] = x;
    g.scissor[1] = y;
    g.scissor[2] = ScreenToDeviceX((float)g.virtualWidth) - x;
    g.scissor[3] = ScreenToDeviceY((float)g.virtualHeight) - y;
    RestoreScissor();
  } else {
    SetScissor(g.userScissor[0], g.userScissor[1], g.userScissor[2], g.userScissor[3]);
  }
}

void SetRenderToScreen()
{
  // Queued lines must be drawn while the old target and its projection are still in force.
  DrawQueuedLines();
  if (g.renderToImage) {
    FlipOrthoVertically();
    cShader::SetOrthoMatrix(g.ortho);
  }
  TYN::cCamera::SetAllFlipVertical(0);
  // Cleared before RecalculateDisplay, which would otherwise measure the image instead of the
  // device.
  g.renderToImage = false;
  ReleaseCurrentFrameBuffer();
  cRenderer::BindDefaultFrameBuffer();
  cRenderer::SetViewport(0, 0, g.deviceWidth, g.deviceHeight);
  RecalculateDisplay();
}

void UnbindFrameBuffer()
{
  // Unlike SetRenderToScreen, this leaves renderToImage, the projection and the camera flip as
  // they are.
  ReleaseCurrentFrameBuffer();
  cRenderer::BindDefaultFrameBuffer();
  cRenderer::SetViewport(0, 0, g.deviceWidth, g.deviceHeight);
}

namespace {
unsigned int PackColour(unsigned int red, unsigned int green, unsigned int blue)
{
  // Being unsigned, a negative argument arrives as a huge value and also ends at 255. The triple
  // 300, 16, 1 packs to 0xFF1001.
  if (red > 255) red = 255;
  if (green > 255) green = 255;
  if (blue > 255) blue = 255;
  return (red << 16) | (green << 8) | blue;
}
}  // namespace

void SetClearColor(unsigned int red, unsigned int green, unsigned int blue)
{
  const unsigned int color = PackColour(red, green, blue);
  // The border follows the clear colour as long as the two are equal, so compare before clearColor
  // is overwritten.
  if (g.borderColor == g.clearColor) g.borderColor = color;
  g.clearColor = color;
}

void SetBorderColor(unsigned int red, unsigned int green, unsigned int blue)
{
  g.borderColor = PackColour(red, green, blue);
}

void ClearScreen()
{
  // Lines queued before the clear are dropped, or they would still appear on the cleared screen.
  ClearQueuedLines();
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
      // Blended surfaces write no depth, so they do not hide what is drawn behind them later.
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
    // An unknown mode leaves the renderer's state unchanged.
    default:
      break;
  }
}

int GetWindowWidth() { return g.windowWidth; }
int GetWindowHeight() { return g.windowHeight; }

void SetDeviceSize(int width, int height)
{
  // Stores the size only; viewport, projection and camera aspect wait for a later update.
  g.deviceWidth = g.windowWidth = width;
  g.deviceHeight = g.windowHeight = height;
}

void SetVirtualResolutionRaw(int width, int height)
{
  // Leaves displayAspect and all derived values untouched, unlike SetVirtualResolution.
  g.virtualWidth = width < 1 ? 1 : width;
  g.virtualHeight = height < 1 ? 1 : height;
}

bool IsRenderingToImage() { return g.renderToImage; }
unsigned int GetRenderImageWidth() { return g.imageWidth; }
unsigned int GetRenderImageHeight() { return g.imageHeight; }
float GetViewportX() { return g.viewportX; }
float GetViewportY() { return g.viewportY; }
float GetViewportWidth() { return g.viewportWidth; }
float GetViewportHeight() { return g.viewportHeight; }
float GetBorderWidth() { return g.borderWidth; }
float GetBorderHeight() { return g.borderHeight; }
float GetAspectCorrection() { return g.aspectCorrection; }
// The reference is to the live matrix, so later recalculations and flips show through it.
const Matrix4& GetOrthoMatrix() { return g.ortho; }
unsigned int GetClearColor() { return g.clearColor; }
unsigned int GetBorderColor() { return g.borderColor; }

void GetDeviceScissor(int* x, int* y, int* width, int* height)
{
  // Callers may pass null for values they do not need.
  if (x) *x = g.scissor[0];
  if (y) *y = g.scissor[1];
  if (width) *width = g.scissor[2];
  if (height) *height = g.scissor[3];
}

float GetViewOffsetX() { return g.viewOffsetX; }
float GetViewOffsetY() { return g.viewOffsetY; }
int GetViewZoomMode() { return g.viewZoomMode; }

}  // namespace TYN
