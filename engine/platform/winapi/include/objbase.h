// COM: objects, class creation, proxy security.
#pragma once
#include "winapi/com.h"
