// The sample kinds of an extensible wave format (WAVEFORMATEXTENSIBLE).
#pragma once
#include "winapi/base.h"

extern const GUID KSDATAFORMAT_SUBTYPE_PCM;
extern const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
