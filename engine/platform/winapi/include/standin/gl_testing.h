// Test-only calls of the stand-in's OpenGL side.
#pragma once
#include <windows.h>

namespace standin {

// Makes the window count as made on a visual with this many samples, as on a
// display that refused (0) or granted (4) multisampling: the pixel formats
// and wglChoosePixelFormatARB answer accordingly.
void SetGrantedSamples(HWND window, int samples);

// While on, every context made from then on shares its objects (textures,
// buffers, programs) with the others, and they last until the program ends,
// as for a program that keeps a context of its own for them and gives each
// new one to wglShareLists.
void KeepObjectsAcrossContexts(bool keep);

}  // namespace standin
