// Modules (kernel32's loader calls). The stand-in's modules are tables of its
// own functions under Windows library names; names compare case-insensitively.
#pragma once
#include "winapi/base.h"

// A module already in the process (the program with a null name), or null.
HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
// Loads a module (one more reference); null with ERROR_MOD_NOT_FOUND when the
// stand-in has no module of that name.
HMODULE WINAPI LoadLibraryA(LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
