// The display: the window's client size, the virtual resolution that all 2D
// work uses, the letterboxed viewport of the display aspect, the render
// target (the window or an image), scissor, clear colour and transparency.
#pragma once

#include "core/face/Display.h"
#include "platform/seam/Window.h"

class Matrix4;

namespace TYN {

// Hears of the display's changes. The renderer, the print text, the 2D
// physics, the cameras and the lines each register one as they are linked
// in; each change reaches them in the order they registered.
class cDisplayListener {
 public:
  cDisplayListener() = default;
  cDisplayListener(const cDisplayListener&) = delete;
  cDisplayListener& operator=(const cDisplayListener&) = delete;

  // The target's viewport, the renderer's scissor, the 2D projection.
  virtual void OnViewport(int x, int y, int width, int height) {}
  virtual void OnScissor(int x, int y, int width, int height) {}
  virtual void OnOrthoMatrix(const Matrix4& ortho) {}
  // The virtual area changed (its resolution or the display aspect).
  virtual void OnVirtualArea() {}
  // The virtual resolution was set (after OnVirtualArea).
  virtual void OnVirtualResolution(int width, int height) {}
  // The device's width / height, after each size update.
  virtual void OnDeviceAspect(float aspect) {}
  // The window's client area took a new size while drawing goes to it: its
  // back buffer is new, with nothing drawn into it yet.
  virtual void OnWindowResized() {}
  // The render target is about to change, or the target to be cleared
  // (cleared true): what was queued for the old one is drawn or dropped.
  virtual void OnTargetChange(bool cleared) {}
  // Drawing goes into an image, upside down (1), or to the window (0).
  virtual void OnFlipVertical(int flip) {}

 protected:
  ~cDisplayListener() = default;
};

// A listener stays registered for the process.
void AddDisplayListener(cDisplayListener* listener);

// The display's part of a change of render target (the renderer binds the
// frame buffer): drawing goes into an image of this size, or back to the
// window; then the device scissor is set for the image.
void BeginImageTarget(unsigned int width, unsigned int height);
void EndImageTarget();
void ResetImageScissor();
// Tells the listeners that the target is about to be cleared.
void NotifyTargetClear();

// A window resize; 0 for either size reads the client rectangle.
void UpdateDeviceSize(int width = 0, int height = 0);
void RecalculateDisplay();

void RestoreScissor();
// Sets the renderer's scissor (not the user's) to a rectangle of the
// screen in virtual coordinates, left < right, top < bottom.
void ScissorToScreenRect(float left, float top, float right, float bottom);
void UnbindFrameBuffer();
// The letterbox bars' colour, each channel 0..255. The clear colour carries
// it along while the two are equal.
void SetBorderColor(unsigned int red, unsigned int green, unsigned int blue);
void PlatformSetTransparencyMode(int mode);

// Display state read by the rest of the engine.
// The stored client size used for input conversion.
int GetWindowWidth();
int GetWindowHeight();
// Sets the device and window size directly (engine start reads the client
// rectangle into both).
void SetDeviceSize(int width, int height);
// Sets the virtual resolution without recalculating (engine start).
void SetVirtualResolutionRaw(int width, int height);
// The mapping as the process starts it, not yet calculated (virtual
// resolution, display aspect, scissor, colours and 2D view at their start
// values), on the device size and render target of now.
void ResetDisplayMapping();
bool IsRenderingToImage();
unsigned int GetRenderImageWidth();
unsigned int GetRenderImageHeight();
// The letterboxed area in target pixels (GL window coordinates).
float GetViewportX();
float GetViewportY();
float GetViewportWidth();
float GetViewportHeight();
// Side bars and top/bottom bars, in virtual units.
float GetBorderWidth();
float GetBorderHeight();
float GetAspectCorrection();
// The 2D projection given to every shader.
const Matrix4& GetOrthoMatrix();
// Packed 0x00RRGGBB.
unsigned int GetClearColor();
unsigned int GetBorderColor();
// The device scissor x, y, width, height in GL window pixels.
void GetDeviceScissor(int* x, int* y, int* width, int* height);
// The 2D view (offset, zoom, zoom mode).
float GetViewOffsetX();
float GetViewOffsetY();
int GetViewZoomMode();

}  // namespace TYN
