#pragma once
#include "winapi/base.h"

// The program's own module: a fixed non-null handle.
HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
