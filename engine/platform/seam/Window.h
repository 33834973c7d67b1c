// The window the engine draws in and the engine's start-up and clean-up on
// it: the platform's graphics start (GL context, extensions, device size,
// vsync), its other services (COM, Media Foundation, WinSock, touch,
// joysticks, sensors), the buffer swap, the window's size and mode.
#pragma once

namespace TYN {

// A window as the platform knows it; the engine only hands it on.
using cWindowHandle = void*;

void PlatformSetWindow(cWindowHandle window);
// The window the engine draws in (null before the start-up).
cWindowHandle PlatformGetWindow();
void PlatformInitGL(cWindowHandle window);
void PlatformInitCommon();
// Shuts the platform's services down and releases the GL context.
void PlatformCleanUp();

// The GL context on the window, made current: double-buffered RGBA of 32
// bits with a 24-bit depth buffer, 4 samples a pixel where the driver offers
// them. False, with the error reported, when it cannot be made.
bool PlatformCreateGLContext(cWindowHandle window);
// A GL entry point of the current context; null when it has none.
void* PlatformGetGLProcAddress(const char* name);
// Releases the context and the window's device context.
void PlatformDestroyGLContext();

// Dispatches the queued window messages except input, which stays queued;
// true, with the quit posted again, when a quit came.
bool PlatformTakeWindowMessages();
// The buffer swap itself; nothing before the GL context exists.
void PlatformSwap();
// Presents the back buffer of the window.
void PlatformSwapBuffers();
// Reads the window's client size into the device size, through the setter
// that the display registered.
void PlatformUpdateDeviceSize();
void PlatformSetDeviceSizeSetter(void (*setter)(int width, int height));
void PlatformSetWindowSize(int width, int height, int fullscreen, int allowOversize);
// 1 when the window takes touch input; else 0.
int PlatformIsTouchWindow();

}  // namespace TYN
