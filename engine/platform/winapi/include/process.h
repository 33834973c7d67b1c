// The C runtime's thread start.
#pragma once
#include "winapi/base.h"

// Starts start(arglist) on a new thread; the result is the thread's handle
// (0 on failure), and its id is written to threadId when given. Close the
// handle with CloseHandle. initflag must be 0 (run at once).
uintptr_t __cdecl _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*),
                                 void* arglist, unsigned initflag, unsigned* threadId);
