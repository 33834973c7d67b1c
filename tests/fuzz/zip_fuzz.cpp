// Zip extraction of any archive: it ends, and it writes nothing outside the
// destination folder.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/io/Zip.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"

namespace fs = std::filesystem;

namespace {

// A fresh root holding the archive and, two levels down, the destination.
const std::string& Root()
{
  static const std::string root = [] {
    char pattern[] = "/tmp/zip_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    std::string path = made;
    TYN::SetErrorMode(1);
    TYN::g_ReadFolder.SetStr((path + "/").c_str());
    TYN::g_WriteFolder.SetStr((path + "/").c_str());
    TYN::g_CurrentFolder.SetStr("");
    return path;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& root = Root();
  const std::string archive = root + "/archive.zip";
  const std::string destination = root + "/level/dest";
  FILE* out = std::fopen(archive.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  fs::create_directories(destination);

  std::atomic<float> progress{0};
  bool ended = TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + destination).c_str(), nullptr, &progress,
                               nullptr);
  if (ended && progress.load() != 100.0f) std::abort();
  if (!ended && progress.load() > 2.0f) std::abort();

  // Only the archive, the folders down to the destination and what lies in it.
  for (auto& item : fs::recursive_directory_iterator(root)) {
    std::string path = item.path().string();
    bool inside = path == archive || path == root + "/level" || path == destination ||
                  path.compare(0, destination.size() + 1, destination + "/") == 0;
    if (!inside) std::abort();
  }
  fs::remove_all(destination);
  return 0;
}
