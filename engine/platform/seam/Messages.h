// The system's debugger output and message box.
#pragma once

class cString;

namespace TYN {

void PlatformDebugOutput(const cString& text);
// Shows the text in a message box and waits for it to be closed.
int PlatformMessage(const char* text);

}  // namespace TYN
