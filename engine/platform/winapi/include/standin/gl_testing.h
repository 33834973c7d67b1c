// Test-only calls of the stand-in's OpenGL side.
#pragma once
#include <windows.h>

namespace standin {

// Makes the window count as made on a visual with this many samples, as on a
// display that refused (0) or granted (4) multisampling: the pixel formats
// and wglChoosePixelFormatARB answer accordingly.
void SetGrantedSamples(HWND window, int samples);

}  // namespace standin
