// Property values.
#pragma once
#include "winapi/propvariant.h"
