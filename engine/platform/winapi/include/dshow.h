// DirectShow.
#pragma once
#include "winapi/dshow.h"
