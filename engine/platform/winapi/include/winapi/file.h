// Files, folders, module paths and text conversions of the stand-in.
// Wide texts are wchar_t, one code point per unit on Linux (UTF-32 where
// Windows has UTF-16); paths reach the file system as UTF-8.
#pragma once
#include <cstdio>

#include "winapi/base.h"

typedef const WCHAR* LPCWCH;
typedef const CHAR* LPCCH;
typedef BOOL* LPBOOL;

// Error codes the file calls set.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_ALREADY_EXISTS 183L

// Code page conversions. Only CP_UTF8 is known; an ill-formed sequence
// becomes U+FFFD, as Windows does without MB_ERR_INVALID_CHARS (see
// file.cpp for where one sequence ends). A length of -1 means the text runs
// to its NUL, which is then converted too.
#define CP_ACP 0
#define CP_UTF8 65001
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out, int outLength);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int outLength,
                               LPCCH defaultChar, LPBOOL usedDefault);

// The full file name of the running program (only the program's own module,
// null or GetModuleHandleW(nullptr), is known). When it does not fit with
// its NUL, the first size characters are written without a NUL, and the
// answer is size with ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size);

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080

DWORD WINAPI GetFileAttributesW(LPCWSTR path);
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL WINAPI DeleteFileW(LPCWSTR path);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path);

// The C runtime's wide-character open. As on Windows, a folder does not open
// as a file.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
// The C runtime's 64-bit file positions (long, which fseek and ftell take,
// is 32 bits on Windows).
long long _ftelli64(FILE* file);
int _fseeki64(FILE* file, long long offset, int origin);
