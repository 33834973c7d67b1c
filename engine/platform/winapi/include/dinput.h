// DirectInput 8 on SDL's joystick API: the game controllers SDL finds, read
// through the extended joystick state. Only the ANSI interfaces exist.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif

#include "winapi/com.h"
#include "winapi/dinput_device.h"  // device interface, objects, properties, data format, joystick state
#include "winapi/dinput_create.h"  // DirectInput8Create, device classes, types and enumeration
