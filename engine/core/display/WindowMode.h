// Window mode (windowed or a borderless window over the whole desktop), the
// system cursor, orientation bookkeeping and activation hooks (the print
// text is the 2D scene's, scene2d/PrintText.h).
#pragma once

#include "core/face/Display.h"
#include "platform/seam/Window.h"

namespace TYN {

void OrientationChanged(int orientation);
void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2);
// Activation hooks of the window procedure.
void Paused();
void Resumed();
void SetUnusedMode(int mode);
// A new array (delete[]).
char* GetDeviceType();
float PlatformGetImageScale();

// State read by the rest of the engine.
// True while the window is the borderless full-desktop window.
bool IsFullDesktop();
// Orientation and window flags: bits 0..3 allowed orientations, 0x10 resizable.
unsigned int GetOrientationFlags();
int GetOrientation();
}  // namespace TYN
