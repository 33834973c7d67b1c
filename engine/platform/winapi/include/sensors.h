// The Sensor API's categories, events, properties and data fields.
#pragma once
#include "winapi/sensors.h"
