// The Windows half of the joysticks: DirectInput with the enumeration thread,
// XInput, and WMI to tell XInput pads among the DirectInput devices.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

namespace TYN {

// Creates DirectInput and starts the enumeration thread on the engine's
// slot table; without DirectInput it warns and no thread starts.
void PlatformStartJoysticks();

// The DirectInput device callback of the enumeration (its context is the
// slot table): DIENUM_CONTINUE, or DIENUM_STOP once every slot is full.
BOOL CALLBACK EnumJoystickDevice(LPCDIDEVICEINSTANCEA instance, LPVOID slots);
// The DirectInput object callback (its context is the device): gives every
// absolute axis the range -32767 to 32768. Always DIENUM_CONTINUE.
BOOL CALLBACK SetJoystickAxisRange(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device);
// Whether a DirectInput product is an XInput pad, by the device ids of the
// Plug and Play entities.
bool IsXInputPad(const GUID& product);

}  // namespace TYN
