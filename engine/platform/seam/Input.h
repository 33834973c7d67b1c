// The input devices the system delivers on its own threads: joysticks, found
// by a thread started at start-up, and the sensors.
#pragma once

namespace TYN {

// The joystick enumeration thread started at start-up, or null; wait on it
// before reading joysticks.
void* PlatformGetJoystickThread();

// Looks for the sensors and subscribes to their reports (after COM is up).
void PlatformStartSensors();
// Releases the sensor manager and the collection of sensors.
void PlatformReleaseSensors();

}  // namespace TYN
