// What the stand-in's FormatMessageA needs of its WinInet.
#pragma once
#include <windows.h>

namespace winapi {

// The text of a WinInet error code, without a line ending; null for a code
// that WinInet does not set.
const char* WininetMessageText(DWORD code);

}  // namespace winapi
