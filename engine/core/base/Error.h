// The engine's one path for errors and warnings.
#pragma once

class cString;

namespace TYN {

// Stores the text as the last error and writes it to the debugger output;
// throws an int (1) while the error mode is 2.
void ReportError(const cString& text);
void ReportErrorText(const char* text);
// Stores the text as the last error and writes it to the debugger output.
void ReportWarning(const cString& text);
// A new array (delete[]) holding a copy of the last error text.
char* GetLastErrorText();
// Forgets the last error text, as at process start.
void ClearLastError();
int ShowMessage(const char* text);

// 2 while the engine starts (report and throw), 1 afterwards (report only).
int GetErrorMode();
void SetErrorMode(int mode);

}  // namespace TYN
