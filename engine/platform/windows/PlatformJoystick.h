// The Windows half of the joysticks: DirectInput with the enumeration thread,
// XInput, and WMI to tell XInput pads among the DirectInput devices.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

namespace TYN {

// Creates DirectInput and starts the enumeration thread on the scan that the
// input registered; without DirectInput it warns and no thread starts.
void PlatformStartJoysticks();

// The DirectInput device callback of the enumeration (its context is the
// cJoystickSink): DIENUM_CONTINUE, or DIENUM_STOP once the sink has no room.
BOOL CALLBACK EnumJoystickDevice(LPCDIDEVICEINSTANCEA instance, LPVOID sink);
// The DirectInput object callback (its context is the device): gives every
// absolute axis the range -32767 to 32768. Always DIENUM_CONTINUE.
BOOL CALLBACK SetJoystickAxisRange(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device);
// Whether a DirectInput product is an XInput pad, by the device ids of the
// Plug and Play entities.
bool IsXInputPad(const GUID& product);

}  // namespace TYN
