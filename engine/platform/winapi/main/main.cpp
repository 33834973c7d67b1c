// The Linux process entry: hands the process over to wWinMain as the
// Windows loader would, with this module's instance and a visible window.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand);

int main(int, char**)
{
  static wchar_t empty[1] = {0};
  return wWinMain(GetModuleHandleW(nullptr), nullptr, empty, SW_SHOW);
}
