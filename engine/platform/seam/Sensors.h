// Accelerometer, gyrometer, magnetometer and ambient light readings. The
// platform start-up looks for the sensors once; the system then delivers
// their reports on its own threads, and the latest reading of each sensor is
// kept here for the main thread. Each value is written and read on its own,
// so a reader may see x, y and z of different reports.
#pragma once

#include <atomic>

#include "platform/seam/Input.h"

namespace TYN {

struct cSensorReadings {
  std::atomic<float> accelerometerX{0}, accelerometerY{0}, accelerometerZ{0};  // g
  std::atomic<float> gyrometerX{0}, gyrometerY{0}, gyrometerZ{0};              // degrees per second
  std::atomic<float> light{0};                                                 // lux
  std::atomic<float> magnetometerX{0}, magnetometerY{0}, magnetometerZ{0};     // milligauss
};
// 0 until the first report of a sensor.
cSensorReadings& SensorReadings();

}  // namespace TYN
