// Stand-in for the Windows API on Linux. Declares only what the engine's
// Windows half uses, with Windows names, types, constants and shapes, so the
// same sources also build against the real Windows headers.
#pragma once

#include "winapi/base.h"          // integer types, handles, HRESULT, GUID, last error
#include "winapi/user.h"          // windows, messages, keys, cursor, message boxes, touch
#include "winapi/user_window.h"   // window style words, virtual screen, cursor counter
#include "winapi/gdi.h"           // pixel formats, WGL, SwapBuffers
#include "winapi/thread.h"        // threads, events, waits, critical sections, Sleep
#include "winapi/time.h"          // performance counter, timer resolution
#include "winapi/module.h"        // LoadLibrary, GetProcAddress, module names
#include "winapi/debugapi.h"      // OutputDebugStringA
#include "winapi/system.h"        // system information, OS version, COM, debug output
#include "winapi/com.h"           // IUnknown, CoCreateInstance
#include "winapi/file.h"          // folders, module paths, file attributes
#include "winapi/message_text.h"  // FormatMessageA
