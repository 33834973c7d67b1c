// The one place where a UTF-8 path becomes an open C runtime file.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/base/File.h"
#include "platform/windows/base/WideText.h"

FILE* OpenFileUtf8(const char* path, const char* mode)
{
  if (!path || !*path || !mode || !*mode) return nullptr;
  std::wstring widePath = TYN::WideFromUtf8(path);
  std::wstring wideMode = TYN::WideFromUtf8(mode);
  if (widePath.empty() || wideMode.empty()) return nullptr;
  return _wfopen(widePath.c_str(), wideMode.c_str());
}
