// Window mode (windowed or a borderless window over the whole desktop), the
// system cursor, orientation bookkeeping, activation hooks and the print text.
#pragma once

#include "core/face/Display.h"
#include "core/face/Text.h"
#include "platform/seam/Window.h"

class cString;
class cText;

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
// The text that the print text draws this frame; emptied at every swap.
cString& GetPrintBuffer();
// The print text that draws the print buffer (made at engine start), or null.
cText* GetPrintText();
void SetPrintText(cText* text);
bool IsPrintSizeSet();
// Whether new texts start with the built-in TrueType font.
bool IsTrueTypeDefaultFont();
void SetPrintSizeSet(bool set);

}  // namespace TYN
