// The Sensor API's interfaces.
#pragma once
#include "winapi/sensors.h"
