// Orientation bookkeeping and activation hooks. The window itself is changed
// by the platform half (run/PlatformWindowMode.cpp).
#include "core/display/WindowMode.h"

#include <cstring>

namespace {

// Bits 0..3 allow orientations 1..4; 0x10 lets the user resize the window.
unsigned int g_orientationFlags = 0x1F;
int g_orientation = 1;

int g_unusedMode = 1;

unsigned int OrientationBit(int orientation) { return 1u << (orientation - 1); }

}  // namespace

namespace TYN {

void OrientationChanged(int orientation)
{
  if (orientation < 1 || orientation > 4) orientation = 1;
  if (g_orientationFlags & OrientationBit(orientation)) g_orientation = orientation;
}

void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2)
{
  const int allowed[4] = {portrait, portrait2, landscape, landscape2};
  g_orientationFlags &= ~0xFu;
  for (int i = 0; i < 4; ++i) {
    if (allowed[i]) g_orientationFlags |= 1u << i;
  }
  if (g_orientationFlags & OrientationBit(g_orientation)) return;
  for (int i = 0; i < 4; ++i) {
    if (allowed[i]) {
      OrientationChanged(i + 1);
      return;
    }
  }
}

void Paused() {}
void Resumed() {}

void SetUnusedMode(int mode) { g_unusedMode = mode < 0 ? 0 : (mode > 2 ? 2 : mode); }

char* GetDeviceType()
{
  char* text = new char[8];
  std::strcpy(text, "windows");
  return text;
}

float PlatformGetImageScale() { return 1.0f; }

unsigned int GetOrientationFlags() { return g_orientationFlags; }
int GetOrientation() { return g_orientation; }
}  // namespace TYN
