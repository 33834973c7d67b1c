// Application paths and current folders from outside text: however they are
// combined, a resolved path stays inside the read or the write folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/Folders.h"
#include "core/base/String.h"
#include "fuzz/FuzzSupport.h"
#include "platform/seam/Files.h"

namespace {

// True when the path, read level by level after the folder ("." stays, ".."
// goes up; "/" and "\" both separate), never climbs above the folder.
bool StaysInside(const std::string& path, const std::string& folder)
{
  if (path.compare(0, folder.size(), folder) != 0) return false;
  int depth = 0;
  size_t from = folder.size();
  while (from <= path.size()) {
    size_t end = path.find_first_of("/\\", from);
    if (end == std::string::npos) end = path.size();
    std::string level = path.substr(from, end - from);
    if (level == "..") --depth;
    else if (!level.empty() && level != ".") ++depth;
    if (depth < 0) return false;
    from = end + 1;
  }
  return true;
}

void CheckResolved(const std::string& text, void (*resolve)(cString&), const cString& folder)
{
  cString path(text.c_str());
  resolve(path);
  if (!StaysInside(path.GetStr(), folder.GetStr())) {
    std::fprintf(stderr, "left its folder: \"%s\" with current folder \"%s\" resolved to \"%s\"\n",
                 text.c_str(), TYN::g_CurrentFolder.GetStr(), path.GetStr());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = [] {
    std::string home = tyn_fuzz::TempHome();
    TYN::g_ReadFolder.SetStr((home + "/read/").c_str());
    TYN::g_WriteFolder.SetStr((home + "/write/").c_str());
    return true;
  }();
  (void)ready;
  TYN::g_CurrentFolder.SetStr("");

  FuzzedDataProvider in(data, size);
  while (in.remaining_bytes() > 0) {
    std::string text = in.ConsumeRandomLengthString(128);
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        TYN::SetFolder(text.c_str());
        break;
      case 1:
        CheckResolved(text, TYN::PlatformResolveReadPath, TYN::g_ReadFolder);
        break;
      case 2:
        CheckResolved(text, TYN::PlatformResolveWritePath, TYN::g_WriteFolder);
        break;
      default:
        // Only checks and reads inside the folders: nothing is created or deleted.
        TYN::HasParentStep(text.c_str());
        TYN::ReadFileExists(text.c_str());
        TYN::WriteFileExists(text.c_str());
        break;
    }
  }
  return 0;
}
