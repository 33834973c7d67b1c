// DirectShow's sample grabber.
#pragma once
#include "winapi/dshow.h"
