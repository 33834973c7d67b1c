// The print text: the text that the print commands gather for this frame and
// the text object that draws it in front of everything.
#pragma once
#include "core/face/Text.h"

class cString;
class cText;

namespace TYN {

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
