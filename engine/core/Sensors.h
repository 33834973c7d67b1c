// Accelerometer, gyroscope, light and magnetometer readings.
#pragma once

namespace TYN {
void PlatformStartSensors();
void PlatformReleaseSensors();
}  // namespace TYN
