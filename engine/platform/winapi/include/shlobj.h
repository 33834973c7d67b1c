// Shell folders of the stand-in.
#pragma once
#include "winapi/base.h"

#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Only CSIDL_LOCAL_APPDATA is known: on Linux the per-user data folder,
// $XDG_DATA_HOME when it is set to an absolute path, else ~/.local/share.
// out has room for MAX_PATH characters; a longer folder fails with E_FAIL.
// With CSIDL_FLAG_CREATE the folder is created when missing; with
// CSIDL_FLAG_DONT_VERIFY its path comes back whether it exists or not.
HRESULT WINAPI SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR out);
