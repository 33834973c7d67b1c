// The input devices the system delivers on its own threads: joysticks, found
// by a thread started at start-up, and the sensors.
#pragma once

#include <cstdint>

namespace TYN {

// The joystick enumeration thread started at start-up, or null; wait on it
// before reading joysticks.
void* PlatformGetJoystickThread();
// Waits for the enumeration thread, when one was started.
void PlatformWaitForJoysticks();
// The body of the enumeration thread, which the input registers; without one
// the start starts no thread.
void PlatformSetJoystickScan(unsigned int (*scan)());

// What the enumeration hands the controllers it finds to.
class cJoystickSink {
 public:
  // Whether one more controller is taken.
  virtual bool HasRoom() = 0;
  // A DirectInput device (its IDirectInputDevice8A), set up and acquired.
  virtual void AddDevice(void* device, const char* name) = 0;
  // An XInput pad of a user index 0 to 3.
  virtual void AddPad(unsigned int userIndex, const char* name) = 0;

 protected:
  ~cJoystickSink() = default;
};
// Finds the attached controllers, while the sink has room: the DirectInput
// game controllers that are not XInput pads, then the connected XInput pads.
void PlatformFindJoysticks(cJoystickSink& sink);

// A controller's reading: the axes X, Y, Z, RX, RY, RZ from -1 to 1 (an
// XInput pad's triggers, Z and RZ, from 0 to 1; its sticks' up is negative),
// the sliders, the POVs (hundredths of a degree, all bits set when centred)
// and the buttons, 1 while down. An XInput pad has buttons 1 to 16, of which
// 11 and 12 stay up, and no sliders or POVs. Nothing is written and 0 comes
// back when the controller does not answer; else 1.
int PlatformReadPad(unsigned int userIndex, float axes[6], uint8_t buttons[16]);
int PlatformReadDevice(void* device, float axes[6], int32_t sliders[2], uint32_t povs[4],
                       uint8_t buttons[64]);
// Unacquires and releases a DirectInput device.
void PlatformReleaseDevice(void* device);

// Looks for the sensors and subscribes to their reports (after COM is up).
void PlatformStartSensors();
// Releases the sensor manager and the collection of sensors.
void PlatformReleaseSensors();

}  // namespace TYN
