// The settings reader over any file: it ends, keeps one lower-cased key per
// entry, and finds each key at its own entry unless repeated keys are kept.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "game/util/TextUtils.h"
#include "game/config/Settings.h"

namespace {

// mkdtemp writes the generated name over the X's, so the pattern is a writable array, copied into
// the path before it goes out of scope. The folder is made once per process.
const std::string& Folder()
{
  static const std::string folder = [] {
    char pattern[] = "/tmp/settings_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    std::string path = std::string(made) + "/";
    TYN::SetErrorMode(1);
    TYN::g_ReadFolder.SetStr(path.c_str());
    TYN::g_WriteFolder.SetStr(path.c_str());
    TYN::g_CurrentFolder.SetStr("");
    return path;
  }();
  return folder;
}

void Check(const uint8_t* data, size_t size, bool keepDuplicates)
{
  SettingsFile file("config");
  file.keepDuplicates = keepDuplicates;
  file.Load();
  if (file.lowerKeys.size() != file.entries.size()) std::abort();
  for (size_t i = 0; i < file.entries.size(); ++i) {
    const SettingsValue& entry = file.entries[i];
    if (file.lowerKeys[i] != StrToLower(entry.key) || entry.changed) std::abort();
    int found = file.Find(entry.key);
    // Find may answer an earlier entry only when repeats are kept: for entry 1, an answer of 0
    // passes with keepDuplicates and aborts without it. A later entry is refused in both modes.
    if (found < 0 || size_t(found) > i || (!keepDuplicates && size_t(found) != i)) std::abort();
    if (StrTrim(entry.key) != entry.key || StrTrim(entry.value) != entry.value) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string path = Folder() + "config.txt";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  // The file is closed first so that its buffered bytes are written out before Load reads it. Each
  // mode loads the same file into a fresh SettingsFile.
  Check(data, size, false);
  Check(data, size, true);
  return 0;
}
