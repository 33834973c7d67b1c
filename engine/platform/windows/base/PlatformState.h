// The platform state of the engine's start-up, kept by run/PlatformEngine.cpp
// and read by the frame driver's platform half. Main thread only.
#pragma once

#include <windows.h>

namespace TYN {

typedef BOOL(WINAPI* IsTouchWindowFunction)(HWND window, ULONG* flags);

struct cPlatformState {
  HWND window = nullptr;
  // Set before the GL context is created; cleared by the platform clean-up.
  bool glInitialised = false;
  // "Dwmapi.dll" was already in the process at GL start.
  bool dwmAvailable = false;
  bool mediaFoundationAvailable = false;
  bool comInitialised = false;
  HMODULE user32 = nullptr;
  IsTouchWindowFunction isTouchWindow = nullptr;
  void* directInput = nullptr;
  HANDLE joystickThread = nullptr;
};
cPlatformState& PlatformState();

// Whether the compositor is on, asked through "Dwmapi.dll" when it is in the
// process; false without it.
bool PlatformCompositionEnabled();
// Waits for the compositor's next frame when "Dwmapi.dll" offers it.
void PlatformDwmFlush();

}  // namespace TYN
