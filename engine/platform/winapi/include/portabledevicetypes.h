// Portable-device value collections.
#pragma once
#include "winapi/portabledevice.h"
