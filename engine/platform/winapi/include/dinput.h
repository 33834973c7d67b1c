// DirectInput 8 creation. The stand-in's DirectInput has no devices yet: the
// interface it hands out is an empty object, and joysticks come from the
// joystick layer's own scan.
#pragma once
#include "winapi/base.h"

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif

struct IUnknown;
typedef struct IUnknown* LPUNKNOWN;
struct IDirectInput8A;
typedef struct IDirectInput8A* LPDIRECTINPUT8A;

extern const GUID IID_IDirectInput8A;

#define DI_OK S_OK
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)

HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                                  LPUNKNOWN outer);
