// Shared set-up of the fuzz targets: HOME and XDG_DATA_HOME in a fresh
// temporary folder, errors reported without throwing, dialogs that never
// wait, and a check that ends the run, showing the condition that failed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/base/Error.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace tyn_fuzz {

// The temporary home of this run, made on the first call and removed at exit.
// Never destroyed, since the exit handler that removes the folder reads it.
inline const std::string& TempHome()
{
  static const std::string* home = [] {
    char pattern[] = "/tmp/tyn_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) std::abort();
    auto* path = new std::string(dir);
    std::filesystem::create_directories(*path + "/.local/share");
    setenv("HOME", path->c_str(), 1);
    setenv("XDG_DATA_HOME", (*path + "/.local/share").c_str(), 1);
    setenv("TYN_HEADLESS", "1", 1);
    TYN::SetErrorMode(1);
    return path;
  }();
  static const bool removed = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*home, ignored);
    });
    return true;
  }();
  (void)removed;
  return *home;
}

// Writes the bytes to a file of that name in the temporary home; its path.
inline std::string WriteTempFile(const char* name, const uint8_t* data, size_t size)
{
  std::string path = TempHome() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  return path;
}

}  // namespace tyn_fuzz
