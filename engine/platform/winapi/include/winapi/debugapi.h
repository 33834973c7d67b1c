// Debugger output. The stand-in writes it to standard error.
#pragma once
#include "winapi/base.h"

void WINAPI OutputDebugStringA(LPCSTR text);
