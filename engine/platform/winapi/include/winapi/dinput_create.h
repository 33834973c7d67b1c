// DirectInput 8 itself: creation, the device classes and types, and the
// enumeration of attached devices. Every joystick on SDL's joystick API is a
// game controller; its device type follows SDL's joystick type (a game
// controller is a gamepad, a wheel a driving device, a flight stick a flight
// device, a throttle, guitar, drum kit or dance pad a supplemental device,
// anything else a joystick). Its product GUID holds the USB ids as Windows
// builds it, (product << 16) | vendor in the first field.
#pragma once
#include "winapi/com.h"
#include "winapi/dinput_device.h"

#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481)

#define DI8DEVCLASS_ALL 0
#define DI8DEVCLASS_DEVICE 1
#define DI8DEVCLASS_POINTER 2
#define DI8DEVCLASS_KEYBOARD 3
#define DI8DEVCLASS_GAMECTRL 4

#define DI8DEVTYPE_DEVICE 0x11
#define DI8DEVTYPE_MOUSE 0x12
#define DI8DEVTYPE_KEYBOARD 0x13
#define DI8DEVTYPE_JOYSTICK 0x14
#define DI8DEVTYPE_GAMEPAD 0x15
#define DI8DEVTYPE_DRIVING 0x16
#define DI8DEVTYPE_FLIGHT 0x17
#define DI8DEVTYPE_1STPERSON 0x18
#define DI8DEVTYPE_SUPPLEMENTAL 0x1C
#define GET_DIDEVICE_TYPE(dwDevType) LOBYTE(dwDevType)

#define DIEDFL_ALLDEVICES 0x00000000
#define DIEDFL_ATTACHEDONLY 0x00000001

typedef struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  CHAR tszInstanceName[MAX_PATH];
  CHAR tszProductName[MAX_PATH];
  GUID guidFFDriver;
  WORD wUsagePage;
  WORD wUsage;
} DIDEVICEINSTANCEA, *LPDIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;
typedef BOOL(CALLBACK* LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA instance, LPVOID context);

struct IDirectInput8A : public IUnknown {
  // Opens the device of an instance GUID that enumeration gave.
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A* device,
                                                 LPUNKNOWN outer) = 0;
  // Calls back for each device of the class (or device type) until the
  // callback answers DIENUM_STOP.
  virtual HRESULT STDMETHODCALLTYPE EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback,
                                                LPVOID context, DWORD flags) = 0;
};
typedef struct IDirectInput8A* LPDIRECTINPUT8A;

extern const GUID IID_IDirectInput8A;

// Version 0x0800 and IID_IDirectInput8A only; E_FAIL when SDL's joystick API
// cannot start.
HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                                  LPUNKNOWN outer);
