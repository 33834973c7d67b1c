// The one place where a UTF-8 path becomes an open C runtime file, and where
// its position is read and set, in 64 bits.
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

int64_t TellFile(FILE* file) { return file ? int64_t(_ftelli64(file)) : -1; }

bool SeekFile(FILE* file, int64_t position, int origin)
{
  if (!file || _fseeki64(file, position, origin) != 0) return false;
  // As fseek does, the move clears the end of file, which mingw-w64's
  // _fseeki64 on Wine's runtime leaves set; the engine reads no error
  // indicator, which this clears too.
  clearerr(file);
  return true;
}
