// Test-only calls of the stand-in's message boxes: the lines a box shows.
#pragma once
#include <string>
#include <vector>

namespace standin {

// The text of a message box as it is shown: broken into lines that fit the
// screen, and the width of each line in pixels.
struct MessageBoxLines {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int limit = 0;  // the widest a line may be: three quarters of the screen
};

// The lines MessageBoxA shows for the text on the current screen.
MessageBoxLines LayOutMessageBox(const char* text);

// Measures box text as this many pixels for every character instead of in
// the box's font (0: the box's font again).
void SetMessageBoxCharacterWidth(int pixels);

// A fault for the child process that measures box text in the box's font,
// which then leaves at once, as on any failure, and the text is measured as
// without the font.
enum class MeasuringFault {
  kNone,
  kDisplayCut,   // its connection to the X display is cut once it has opened it
  kServerError,  // the X server answers a request of its own with an error
  kThrow,        // it throws an exception
};
void SetMessageBoxMeasuringFault(MeasuringFault fault);

// Lays box text out as for a screen this many pixels wide instead of the
// display's own (below 0: a screen of unknown width; 0: the display's again).
void SetMessageBoxScreenWidth(int pixels);

}  // namespace standin
