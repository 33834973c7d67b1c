// The display: maps the virtual resolution onto the render target (the
// window's client area or an image) through a letterboxed viewport of the
// display aspect, and keeps scissor, clear colour and the 2D projection.
#include "core/display/Display.h"

#include <utility>
#include <vector>

#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathCommands.h"
#include "core/base/MathTypes.h"
#include "core/base/String.h"
#include "core/display/WindowMode.h"

namespace {

// Maps virtual 2D coordinates onto target pixels and tells registered listeners of the resulting
// viewport, scissor and projection. The functions share one record, g_display: setters change
// sizes or aspect in it, and RecalculateDisplay derives bars, viewport, scissor and matrix from
// those. The conversions read what the last recalculation stored, so SetDeviceSize,
// SetVirtualResolutionRaw and ResetDisplayMapping need a RecalculateDisplay after them. Switching
// to an image target mirrors the matrix and makes the conversions use the image's size, with y
// counted from the top.
struct DisplayState {
  int deviceWidth = 0, deviceHeight = 0;
  int windowWidth = 0, windowHeight = 0;
  int virtualWidth = 100, virtualHeight = 100;
  float displayAspect = 2.0f / 3.0f;
  bool followDevice = false;
  bool renderToImage = false;
  unsigned int imageWidth = 0, imageHeight = 0;
  float viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
  float borderWidth = 0, borderHeight = 0;
  float aspectCorrection = 2.0f / 3.0f;
  int scissor[4] = {0, 0, 0, 0};
  float userScissor[4] = {0, 0, 0, 0};
  bool userScissorGiven = false;
  Matrix4 ortho;  // identity until the first recalculation
  unsigned int clearColor = 0, borderColor = 0;
  float viewOffsetX = 0, viewOffsetY = 0, viewZoom = 1.0f;
  int viewZoomMode = 0;
};

DisplayState g_display;

bool SameParity(int a, int b) { return ((a ^ b) & 1) == 0; }

// The letterboxed size along one axis: the fitted size f rounded down or up so
// that the two bars left over keep the same whole number of pixels.
float FitWithEvenBars(float f, int full)
{
  // With aspect 1.5 on a target 1001 x 800, f is 667.33: 667 is odd and 800 even, so 668 is taken
  // and each bar gets 66 pixels.
  const int low = TYN::Floor(f);
  return (float)(SameParity(low, full) ? low : TYN::Ceil(f));
}

void FlipOrthoVertically()
{
  // Negating the y scale and the y offset mirrors the picture. A second call undoes the first, so
  // callers must flip exactly once per change between window and image.
  g_display.ortho[5] = -g_display.ortho[5];
  g_display.ortho[13] = -g_display.ortho[13];
}

std::vector<TYN::cDisplayListener*>& DisplayListeners()
{
  // A static inside the function is built on first use, so listeners that register during static
  // initialisation of other source files find a ready vector.
  static std::vector<TYN::cDisplayListener*> listeners;
  return listeners;
}

template <typename Call>
void NotifyDisplay(Call call)
{
  // The loop walks the live vector, so a listener must not call AddDisplayListener from a
  // callback: push_back may move the elements under the loop.
  for (TYN::cDisplayListener* listener : DisplayListeners()) call(listener);
}

void NotifyOrtho()
{
  NotifyDisplay([](TYN::cDisplayListener* l) { l->OnOrthoMatrix(g_display.ortho); });
}

void NotifyScissor(int x, int y, int width, int height)
{
  NotifyDisplay([&](TYN::cDisplayListener* l) { l->OnScissor(x, y, width, height); });
}

// The print text's size and the physics walls follow every change of the
// virtual area.
void RefreshDependants()
{
  NotifyDisplay([](TYN::cDisplayListener* l) { l->OnVirtualArea(); });
}

}  // namespace

namespace TYN {

void AddDisplayListener(cDisplayListener* listener) { DisplayListeners().push_back(listener); }

namespace {
// The Windows half reads the client size into the device size.
[[maybe_unused]] const bool g_bDeviceSizeSetterGiven = (PlatformSetDeviceSizeSetter(SetDeviceSize), true);
}  // namespace

// Derives the mapping from target size, virtual resolution and display aspect. Example: target
// 1200 x 800, virtual 100 x 100, aspect 1. The target is wider than the aspect, so the viewport
// becomes 800 x 800 with side bars of 200 pixels, which are 25 virtual units each.
void RecalculateDisplay()
{
  int targetW = g_display.deviceWidth, targetH = g_display.deviceHeight;
  if (g_display.renderToImage) {
    targetW = (int)g_display.imageWidth;
    targetH = (int)g_display.imageHeight;
  }
  const float W = (float)targetW, H = (float)targetH;
  const float A = g_display.displayAspect;
  const float D = W / H;

  float vw = W, vh = H, bx = 0, by = 0;
  if (A > D) {
    vh = FitWithEvenBars(W / A, targetH);
    by = (H - vh) * 0.5f;
  } else if (D > A) {
    vw = FitWithEvenBars(H * A, targetW);
    bx = (W - vw) * 0.5f;
  }

  const float virtualW = (float)g_display.virtualWidth, virtualH = (float)g_display.virtualHeight;
  // The pixel width of a horizontal virtual unit divided by the pixel height of a vertical one,
  // apart from rounding; 1 means square units. The start values give (2/3) / (100/100) = 2/3.
  g_display.aspectCorrection = A / (virtualW / virtualH);
  g_display.borderWidth = (float)Round(bx) * (virtualW / (float)Round(vw));
  g_display.borderHeight = (float)Round(by) * (virtualH / (float)Round(vh));
  g_display.viewportX = (float)Round(bx);
  g_display.viewportY = (float)Round(by);
  g_display.viewportWidth = (float)Round(vw);
  g_display.viewportHeight = (float)Round(vh);

  // The default box is only stored here and reaches the listeners through RestoreScissor. A user
  // scissor is kept in virtual units and converted again, which needs the viewport and border
  // values stored above.
  if (!g_display.userScissorGiven) {
    const int x = (int)g_display.viewportX, y = (int)g_display.viewportY;
    g_display.scissor[0] = x;
    g_display.scissor[1] = y;
    g_display.scissor[2] = Round(g_display.viewportX + g_display.viewportWidth) - x;
    g_display.scissor[3] = Round(g_display.viewportY + g_display.viewportHeight) - y;
  } else {
    SetScissor(g_display.userScissor[0], g_display.userScissor[1], g_display.userScissor[2],
               g_display.userScissor[3]);
  }

  // Listeners get the whole target, not the letterboxed part. The projection below accounts for
  // the bars by spanning them too: in the 1200 x 800 example x runs from -25 to 100 * 1200 / 800 -
  // 25 = 125.
  NotifyDisplay([&](cDisplayListener* l) { l->OnViewport(0, 0, targetW, targetH); });

  g_display.ortho.MakeOrtho(
      -g_display.borderWidth, virtualW * W / g_display.viewportWidth - g_display.borderWidth,
      virtualH + g_display.borderHeight,
      virtualH + g_display.borderHeight - virtualH * H / g_display.viewportHeight, 0.0f, 1.0f);
  // 2D is drawn in the order of its sorted draw list with depth testing
  // off, so z, a sprite's depth / 10000 of any size, plays no part and must
  // not clip: every 2D vertex lies in the middle of the depth range.
  g_display.ortho[10] = 0;
  g_display.ortho[14] = 0;
  // MakeOrtho has just rebuilt the matrix for the window, so the mirroring for an image must be
  // applied again.
  if (g_display.renderToImage) FlipOrthoVertically();
  NotifyOrtho();
}

void ResetDisplayMapping()
{
  // Starting from a default record resets every field that is not copied below, so a new field
  // that must survive a reset has to be added to this list. The listeners are not told.
  DisplayState start;
  start.deviceWidth = g_display.deviceWidth;
  start.deviceHeight = g_display.deviceHeight;
  start.windowWidth = g_display.windowWidth;
  start.windowHeight = g_display.windowHeight;
  start.renderToImage = g_display.renderToImage;
  start.imageWidth = g_display.imageWidth;
  start.imageHeight = g_display.imageHeight;
  g_display = start;
}

void SetVirtualResolution(int width, int height)
{
  g_display.virtualWidth = width < 1 ? 1 : width;
  g_display.virtualHeight = height < 1 ? 1 : height;
  // The aspect follows the new resolution, so 1024 x 768 gives 1.333 and square units. The
  // recalculation comes before the notifications, so that listeners reading borders or viewport
  // get the new values.
  g_display.displayAspect = (float)g_display.virtualWidth / (float)g_display.virtualHeight;
  RecalculateDisplay();
  RefreshDependants();
  NotifyDisplay(
      [](cDisplayListener* l) { l->OnVirtualResolution(g_display.virtualWidth, g_display.virtualHeight); });
}

// A positive aspect is used as given, 0 takes the ratio of the virtual resolution, and a negative
// one takes the device's ratio and keeps following it in UpdateDeviceSize.
void SetDisplayAspect(float aspect)
{
  g_display.followDevice = false;
  if (aspect == 0) {
    aspect = (float)g_display.virtualWidth / (float)g_display.virtualHeight;
  } else if (aspect < 0) {
    aspect = (float)g_display.deviceWidth / (float)g_display.deviceHeight;
    g_display.followDevice = true;
  }
  g_display.displayAspect = aspect;
  RecalculateDisplay();
  RefreshDependants();
}

void UpdateDeviceSize(int width, int height)
{
  const int oldW = g_display.deviceWidth, oldH = g_display.deviceHeight;
  const int oldWinW = g_display.windowWidth, oldWinH = g_display.windowHeight;
  g_display.deviceWidth = g_display.windowWidth = width;
  g_display.deviceHeight = g_display.windowHeight = height;
  // The platform half answers through SetDeviceSize, which overwrites both the device and the
  // window size stored just above.
  if (width == 0 || height == 0) PlatformUpdateDeviceSize();
  // A minimised window reports 0 x 0: keep the size it had.
  if (g_display.deviceWidth == 0 || g_display.deviceHeight == 0) {
    g_display.deviceWidth = oldW;
    g_display.deviceHeight = oldH;
  }
  if (g_display.windowWidth == 0 || g_display.windowHeight == 0) {
    g_display.windowWidth = oldWinW;
    g_display.windowHeight = oldWinH;
  }
  const float deviceAspect = (float)g_display.deviceWidth / (float)g_display.deviceHeight;
  NotifyDisplay([&](cDisplayListener* l) { l->OnDeviceAspect(deviceAspect); });
  if (g_display.followDevice)
    g_display.displayAspect = (float)g_display.deviceWidth / (float)g_display.deviceHeight;
  // A minimised window ends here, since its old size was put back above. OnDeviceAspect has been
  // sent by then, even when the size is unchanged.
  if (g_display.deviceWidth == oldW && g_display.deviceHeight == oldH) return;
  RecalculateDisplay();
  if ((width == 0 || height == 0) && !g_display.renderToImage)
    NotifyDisplay([](cDisplayListener* l) { l->OnWindowResized(); });
}

int GetDeviceWidth() { return g_display.deviceWidth; }
int GetDeviceHeight() { return g_display.deviceHeight; }
int GetVirtualWidth() { return g_display.virtualWidth; }
int GetVirtualHeight() { return g_display.virtualHeight; }
float GetDisplayAspect() { return g_display.displayAspect; }

// One target pixel in virtual units; 0 while there is no viewport yet.
float GetVirtualUnitsPerPixelX()
{
  const int width = Round(g_display.viewportWidth);
  return width == 0 ? 0.0f : (float)g_display.virtualWidth / (float)width;
}

float GetVirtualUnitsPerPixelY()
{
  const int height = Round(g_display.viewportHeight);
  return height == 0 ? 0.0f : (float)g_display.virtualHeight / (float)height;
}

// The visible edges lie outside the virtual area by the width of the bars: with side bars of 25
// units and 100 virtual units, x runs from -25 to 125.
float GetScreenBoundsLeft() { return -g_display.borderWidth; }
float GetScreenBoundsTop() { return -g_display.borderHeight; }
float GetScreenBoundsRight() { return (float)g_display.virtualWidth + g_display.borderWidth; }
float GetScreenBoundsBottom() { return (float)g_display.virtualHeight + g_display.borderHeight; }

// For an image the whole visible width, bars included, is spread over the image; for the window
// the virtual width is spread over the viewport. With 25-unit bars on a 1200-pixel target, x = 50
// gives 75 / 150 * 1200 = 600 or 0.5 * 800 + 200 = 600.
int ScreenToDeviceX(float x)
{
  const float vw = (float)g_display.virtualWidth;
  if (g_display.renderToImage)
    return Round((g_display.borderWidth + x) / (2.0f * g_display.borderWidth + vw) *
                 (float)g_display.imageWidth);
  return Round(x / vw * g_display.viewportWidth + g_display.viewportX);
}

int ScreenToDeviceY(float y)
{
  const float vh = (float)g_display.virtualHeight;
  if (g_display.renderToImage)
    return Round((g_display.borderHeight + y) / (2.0f * g_display.borderHeight + vh) *
                 (float)g_display.imageHeight);
  // Flipped, because window y counts from the bottom: y = 0 lands on the viewport's upper edge.
  return Round((vh - y) / vh * g_display.viewportHeight + g_display.viewportY);
}

float WorldToScreenX(float x)
{
  // Zoom mode 1 scales about the centre of the virtual area, other modes about its origin. With
  // width 100, zoom 2 and no offset, x = 60 becomes 70 in mode 1 and 120 otherwise.
  const float half = (float)g_display.virtualWidth * 0.5f;
  if (g_display.viewZoomMode == 1) return (x - half - g_display.viewOffsetX) * g_display.viewZoom + half;
  return (x - g_display.viewOffsetX) * g_display.viewZoom;
}

float WorldToScreenY(float y)
{
  const float half = (float)g_display.virtualHeight * 0.5f;
  if (g_display.viewZoomMode == 1) return (y - half - g_display.viewOffsetY) * g_display.viewZoom + half;
  return (y - g_display.viewOffsetY) * g_display.viewZoom;
}

float GetViewZoom() { return g_display.viewZoom; }

void SetScissor(float x1, float y1, float x2, float y2)
{
  // The corners are stored as given, before any sorting or conversion, so that a later
  // recalculation can apply them to a new mapping.
  g_display.userScissor[0] = x1;
  g_display.userScissor[1] = y1;
  g_display.userScissor[2] = x2;
  g_display.userScissor[3] = y2;
  g_display.userScissorGiven = true;

  // Four zeros are passed on unconverted; conversion would move the empty box to the viewport's
  // corner. They still count as a user scissor, so recalculations send zeros again.
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    g_display.scissor[0] = g_display.scissor[1] = g_display.scissor[2] = g_display.scissor[3] = 0;
    NotifyScissor(0, 0, 0, 0);
    return;
  }
  if (x1 > x2) std::swap(x1, x2);
  // Window y counts from the bottom, so there the lower edge comes first.
  if (g_display.renderToImage ? y1 > y2 : y1 < y2) std::swap(y1, y2);
  // Both corners are converted before subtracting, so boxes sharing a virtual edge share a pixel
  // edge. On the 1200 x 800 window, (10, 20, 60, 70) becomes x 280, y 240, width 400, height 400.
  const int X1 = ScreenToDeviceX(x1), Y1 = ScreenToDeviceY(y1);
  const int X2 = ScreenToDeviceX(x2), Y2 = ScreenToDeviceY(y2);
  g_display.scissor[0] = X1;
  g_display.scissor[1] = Y1;
  g_display.scissor[2] = X2 - X1;
  g_display.scissor[3] = Y2 - Y1;
  NotifyScissor(g_display.scissor[0], g_display.scissor[1], g_display.scissor[2], g_display.scissor[3]);
}

void RestoreScissor()
{
  // Sends the stored box again, which ends the effect of ScissorToScreenRect, as that one notifies
  // without storing.
  NotifyScissor(g_display.scissor[0], g_display.scissor[1], g_display.scissor[2], g_display.scissor[3]);
}

void ScissorToScreenRect(float left, float top, float right, float bottom)
{
  // Window y counts from the bottom; an image's from the top.
  const int x1 = ScreenToDeviceX(left), x2 = ScreenToDeviceX(right);
  const int lower = ScreenToDeviceY(g_display.renderToImage ? top : bottom);
  const int upper = ScreenToDeviceY(g_display.renderToImage ? bottom : top);
  NotifyScissor(x1, lower, x2 - x1, upper - lower);
}

void BeginImageTarget(unsigned int width, unsigned int height)
{
  // Sent before anything changes, so that listeners can finish queued work with the old target's
  // projection.
  NotifyDisplay([](cDisplayListener* l) { l->OnTargetChange(false); });
  // Going from one image to another must not flip again, since the matrix is already mirrored.
  if (!g_display.renderToImage) {
    FlipOrthoVertically();
    NotifyOrtho();
    NotifyDisplay([](cDisplayListener* l) { l->OnFlipVertical(1); });
  }
  g_display.renderToImage = true;
  g_display.imageWidth = width;
  g_display.imageHeight = height;
}

void ResetImageScissor()
{
  if (!g_display.userScissorGiven) {
    // Needs BeginImageTarget first: the image's y grows downwards, which makes the height
    // positive, while the window's conversion would make it negative.
    const int x = ScreenToDeviceX(0), y = ScreenToDeviceY(0);
    g_display.scissor[0] = x;
    g_display.scissor[1] = y;
    g_display.scissor[2] = ScreenToDeviceX((float)g_display.virtualWidth) - x;
    g_display.scissor[3] = ScreenToDeviceY((float)g_display.virtualHeight) - y;
    RestoreScissor();
  } else {
    SetScissor(g_display.userScissor[0], g_display.userScissor[1], g_display.userScissor[2],
               g_display.userScissor[3]);
  }
}

void EndImageTarget()
{
  NotifyDisplay([](cDisplayListener* l) { l->OnTargetChange(false); });
  if (g_display.renderToImage) {
    FlipOrthoVertically();
    NotifyOrtho();
  }
  // Sent even if drawing already went to the window. The flag is cleared last, so listeners called
  // here still see the old state.
  NotifyDisplay([](cDisplayListener* l) { l->OnFlipVertical(0); });
  g_display.renderToImage = false;
}

void NotifyTargetClear()
{
  NotifyDisplay([](cDisplayListener* l) { l->OnTargetChange(true); });
}

namespace {
unsigned int PackColour(unsigned int red, unsigned int green, unsigned int blue)
{
  // Without the clamp a large value would spill into the next channel; (300, 128, 0) packs to
  // 0xFF8000.
  if (red > 255) red = 255;
  if (green > 255) green = 255;
  if (blue > 255) blue = 255;
  return (red << 16) | (green << 8) | blue;
}
}  // namespace

void SetClearColor(unsigned int red, unsigned int green, unsigned int blue)
{
  const unsigned int color = PackColour(red, green, blue);
  // The comparison must precede the assignment to clearColor. Both colours start at 0, so the
  // border follows until SetBorderColor makes them differ.
  if (g_display.borderColor == g_display.clearColor) g_display.borderColor = color;
  g_display.clearColor = color;
}

void SetBorderColor(unsigned int red, unsigned int green, unsigned int blue)
{
  g_display.borderColor = PackColour(red, green, blue);
}

int GetWindowWidth() { return g_display.windowWidth; }
int GetWindowHeight() { return g_display.windowHeight; }

void SetDeviceSize(int width, int height)
{
  // Only stores the sizes: during PlatformUpdateDeviceSize the caller, UpdateDeviceSize, still has
  // to compare them with the old ones and recalculate.
  g_display.deviceWidth = g_display.windowWidth = width;
  g_display.deviceHeight = g_display.windowHeight = height;
}

void SetVirtualResolutionRaw(int width, int height)
{
  // The display aspect stays as it was, unlike in SetVirtualResolution.
  g_display.virtualWidth = width < 1 ? 1 : width;
  g_display.virtualHeight = height < 1 ? 1 : height;
}

bool IsRenderingToImage() { return g_display.renderToImage; }
unsigned int GetRenderImageWidth() { return g_display.imageWidth; }
unsigned int GetRenderImageHeight() { return g_display.imageHeight; }
float GetViewportX() { return g_display.viewportX; }
float GetViewportY() { return g_display.viewportY; }
float GetViewportWidth() { return g_display.viewportWidth; }
float GetViewportHeight() { return g_display.viewportHeight; }
float GetBorderWidth() { return g_display.borderWidth; }
float GetBorderHeight() { return g_display.borderHeight; }
float GetAspectCorrection() { return g_display.aspectCorrection; }
// The reference is to the live matrix, whose contents change with each recalculation or flip; copy
// it to keep a state.
const Matrix4& GetOrthoMatrix() { return g_display.ortho; }
unsigned int GetClearColor() { return g_display.clearColor; }
unsigned int GetBorderColor() { return g_display.borderColor; }

void GetDeviceScissor(int* x, int* y, int* width, int* height)
{
  // Null pointers are skipped. The answer is the stored box, not a temporary one from
  // ScissorToScreenRect.
  if (x) *x = g_display.scissor[0];
  if (y) *y = g_display.scissor[1];
  if (width) *width = g_display.scissor[2];
  if (height) *height = g_display.scissor[3];
}

float GetViewOffsetX() { return g_display.viewOffsetX; }
float GetViewOffsetY() { return g_display.viewOffsetY; }
int GetViewZoomMode() { return g_display.viewZoomMode; }

}  // namespace TYN
