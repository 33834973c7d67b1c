// ShellExecuteA: opening a document or a web link with the program the
// desktop has for it. The stand-in runs xdg-open with the file as its one
// argument (no shell); with no one at the desktop (under test or in CI) it
// only reports the launch. Tests catch launches through
// standin/shell_testing.h.
#pragma once
#include <windows.h>

// Above 32 when the handler was started; SE_ERR_NOASSOC when there is none
// for the verb, ERROR_FILE_NOT_FOUND when the file is empty.
#define SE_ERR_NOASSOC 31
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCmd);
