/*
 * Keeps the last error code apart for each thread, starting at zero.
 */
#include <windows.h>

namespace {
thread_local DWORD g_lastError = 0;
}

DWORD WINAPI GetLastError() { return g_lastError; }
void WINAPI SetLastError(DWORD code) { g_lastError = code; }
