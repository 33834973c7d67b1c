// FormatMessageA: the texts of error codes, from the system's table or from
// a module's (the stand-in's "wininet.dll" has the WinInet errors'). The
// stand-in knows the codes its own calls set.
#pragma once
#include "winapi/base.h"

#include <cstdarg>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define ERROR_MR_MID_NOT_FOUND 317L

// Only the table lookups with FORMAT_MESSAGE_IGNORE_INSERTS into the
// caller's buffer: the text with its closing CR LF and a zero, and its length
// without the zero; 0 and ERROR_MR_MID_NOT_FOUND for a code without a text,
// ERROR_INSUFFICIENT_BUFFER when the text does not fit.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                            DWORD size, va_list* arguments);
