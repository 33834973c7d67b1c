// SDL's joystick and game-controller API under the stand-in's DirectInput,
// XInput and WMI.
#pragma once
#include <SDL.h>

namespace winapi {

// Starts SDL's joystick and game-controller subsystems on first use, with
// their events off (the devices are read directly) and input taken whether
// or not a window has the focus. False when SDL cannot start them.
bool StartJoysticks();

// The device index of a joystick instance, or -1 once it is gone. Call with
// SDL's joysticks locked (SDL_LockJoysticks) when the index is used after.
int DeviceIndexOf(SDL_JoystickID instance);

}  // namespace winapi

namespace winapi {
// Whether a test asked the stand-in to fail a joystick call
// (standin::JoystickFault).
bool JoystickFaultSet(unsigned fault);
}  // namespace winapi
