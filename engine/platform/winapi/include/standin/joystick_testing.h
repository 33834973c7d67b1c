// Test-only calls of the stand-in's joysticks: virtual devices on SDL's
// joystick API, which DirectInput, XInput and WMI then find like plugged-in
// ones, and faults of the DirectInput and WMI calls.
#pragma once

namespace standin {

// SDL's joystick types; a kGameController device with the standard axes and
// buttons is a game controller, that is an XInput pad.
enum VirtualJoystickType {
  kTypeUnknown = 0,
  kTypeGameController = 1,
  kTypeWheel = 2,
  kTypeArcadeStick = 3,
  kTypeFlightStick = 4,
  kTypeDancePad = 5,
  kTypeGuitar = 6,
  kTypeDrumKit = 7,
  kTypeArcadePad = 8,
  kTypeThrottle = 9,
};

struct VirtualJoystick {
  VirtualJoystickType type;
  int axes;
  int buttons;
  int hats;
  unsigned short vendor;
  unsigned short product;
  const char* name;
};

// Plugs in a virtual joystick; the result names it in the calls below (-1
// when SDL refuses it).
int AttachVirtualJoystick(const VirtualJoystick& device);
// A game controller with the standard axes and buttons of the indexes below.
int AttachVirtualGameController(unsigned short vendor, unsigned short product, const char* name);

// Axes and buttons of a virtual game controller. Sticks run from -32768 to
// 32767 with down positive, triggers from -32768 (released, as plugged in)
// to 32767 (pulled fully).
enum PadAxis { kPadLeftX, kPadLeftY, kPadRightX, kPadRightY, kPadLeftTrigger, kPadRightTrigger };
enum PadButton {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
};
// Hat directions, combined for the diagonals.
enum HatBits { kHatCentred = 0, kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8 };

// New values, which the devices read at their next poll.
void SetVirtualAxis(int joystick, int axis, short value);
void SetVirtualButton(int joystick, int button, bool down);
void SetVirtualHat(int joystick, int hat, unsigned char directions);

// Unplugs one virtual joystick, or every one still plugged in.
void DetachVirtualJoystick(int joystick);
void DetachAllVirtualJoysticks();

// Faults of the DirectInput and WMI calls, as a mask; 0 ends them.
enum JoystickFault : unsigned {
  kFailDirectInputCreate = 1u << 0,  // DirectInput8Create
  kFailEnumDevices = 1u << 1,        // IDirectInput8A::EnumDevices
  kFailCreateDevice = 1u << 2,       // IDirectInput8A::CreateDevice
  kFailSetRange = 1u << 3,           // IDirectInputDevice8A::SetProperty
  kFailWmiConnect = 1u << 4,         // IWbemLocator::ConnectServer
};
void FailJoystickCalls(unsigned faults);

// Called by every successful IDirectInputDevice8A::Poll right before it
// returns (null: none), so a test can unplug a device in the middle of a read.
typedef void (*JoystickPollHook)();
void SetJoystickPollHook(JoystickPollHook hook);

// COM objects and system strings (BSTR) of the stand-in still alive.
int LiveComAllocations();

}  // namespace standin
