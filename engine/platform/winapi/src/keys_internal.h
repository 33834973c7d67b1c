// Virtual-key codes of SDL key events.
#pragma once
#include <windows.h>

#include <SDL.h>

namespace winapi {

// The Windows virtual-key code of a key (0 for keys Windows has no code for).
// Both Shift keys give VK_SHIFT, both Ctrl keys VK_CONTROL, both Alt keys
// VK_MENU; the keypad gives VK_NUMPAD0 to 9 and VK_DECIMAL with Num Lock on
// and the navigation keys with it off, as on Windows.
UINT VirtualKeyFromSdl(const SDL_Keysym& key);

}  // namespace winapi
