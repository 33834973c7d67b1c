// The engine's face: the display and the frame. The virtual resolution that
// all 2D work uses and the visible area around it, render targets, scissor
// and clear colour; one frame of the engine, its pacing and its clock; the
// window mode and the system cursor.
#pragma once

namespace TYN {

void SetVirtualResolution(int width, int height);
void SetDisplayAspect(float aspect);

int GetDeviceWidth();
int GetDeviceHeight();
int GetVirtualWidth();
int GetVirtualHeight();
float GetDisplayAspect();
float GetVirtualUnitsPerPixelX();
float GetVirtualUnitsPerPixelY();
float GetScreenBoundsLeft();
float GetScreenBoundsTop();
float GetScreenBoundsRight();
float GetScreenBoundsBottom();
int ScreenToDeviceX(float x);
int ScreenToDeviceY(float y);
float WorldToScreenX(float x);
float WorldToScreenY(float y);
float GetViewZoom();

void SetScissor(float x1, float y1, float x2, float y2);
void SetRenderToImage(int colorImage, int depthImage);
void SetRenderToScreen();
void SetClearColor(unsigned int red, unsigned int green, unsigned int blue);
void ClearScreen();
void ClearDepthBuffer();

// Update(0), Render(), Swap().
void RunFrame();
// For a loop that runs its own frames: handles the window's messages but
// its input (keys, characters, mouse and touch), which waits for the
// entry's loop. 1 once the window was asked to close, whose quit then waits
// for the entry's loop too; else 0.
int TakeWindowMessages();
// The 2D pass behind the 3D scene (the sprites deeper than the split depth),
// the 3D scene, and the 2D pass in front of it (the other sprites, the
// queued lines and the print text), each into the back buffer as it stands.
void Render2DBack();
void Render3D();
void Render2DFront();

float GetFrameTime();
int GetMilliseconds();
void Sleep(unsigned int milliseconds);

void SetFrameRateLimit(float fps, int modeFlag);
void SetVSync(int interval);

void SetWindowSize(int width, int height, int fullscreen);
void SetRawMouseVisible(int visible);

}  // namespace TYN
