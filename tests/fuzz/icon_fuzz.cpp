// The stand-in's icon reader on outside .ico files: a file either loads as
// an icon, which can then be destroyed, or is refused.
#include <windows.h>

#include <string>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = tyn_fuzz::WriteTempFile("fuzz.ico", data, size);
  // The engine asks for 16 x 16; 0 takes the default size.
  for (int wanted : {16, 0, 256}) {
    HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, wanted, wanted, LR_LOADFROMFILE);
    if (icon) FUZZ_CHECK(DestroyIcon(static_cast<HICON>(icon)));
  }
  return 0;
}
