// The program: the application object whose hooks the engine's entry calls.
// On Windows the process starts in the entry, wWinMain; on Linux it starts in
// main below, which hands the process over to wWinMain as the Windows loader
// would, with this module's instance and a visible window.
#include "core/face/App.h"

App g_App;

#ifndef _WIN32
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand);

int main(int, char**)
{
  static wchar_t empty[1] = {0};
  return wWinMain(GetModuleHandleW(nullptr), nullptr, empty, SW_SHOW);
}
#endif
