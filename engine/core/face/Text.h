// The engine's face: the print text, drawn in front of everything in the
// next render and emptied at the following swap.
#pragma once

namespace TYN {

void PrintLine(const char* text);
void SetPrintSize(float size);
void UseTrueTypeDefaultFont(int flag);

}  // namespace TYN
