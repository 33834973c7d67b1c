// Multimedia timer resolution. On Linux the sleeps are already as fine as a
// millisecond, so both calls only answer success.
#pragma once
#include "winapi/base.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

MMRESULT WINAPI timeBeginPeriod(UINT period);
MMRESULT WINAPI timeEndPeriod(UINT period);
