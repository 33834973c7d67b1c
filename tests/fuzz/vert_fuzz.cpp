// The development path's vertex group files on arbitrary bytes: a ".vert"
// file read beside a small ".mesh" file gives no more groups and indices
// than its bytes hold, and the file is closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/io/Memblock.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "fuzz/FuzzSupport.h"
#include "game/assets/Assets.h"
#include "game/assets/ModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool prepared = [] {
    const std::string folder = tyn_fuzz::TempHome() + "/";
    TYN::g_ReadFolder.SetStr(folder.c_str());
    TYN::g_WriteFolder.SetStr(folder.c_str());
    TYN::g_CurrentFolder.SetStr("");
    const uint8_t mesh[24] = {0};
    tyn_fuzz::WriteTempFile("m.mesh", mesh, sizeof mesh);
    return true;
  }();
  (void)prepared;
  if (size > 1000000) return 0;
  TYN::SetErrorMode(1);
  tyn_fuzz::WriteTempFile("m.vert", data, size);
  g_Assets = Assets();
  ModelData model;
  model.Load("m", 1, 1, 2, 3);
  size_t words = model.groups.empty() ? 0 : 1;
  for (const auto& group : model.groups) words += 1 + group.size();
  FUZZ_CHECK(words * 4 <= size);
  FUZZ_CHECK(TYN::g_Files.GetItem(1) == nullptr);
  g_Assets.GiveBack(kIdMemblock, uint32_t(model.memblock));
  FUZZ_CHECK(TYN::g_Memblocks.GetCount() == 0);
  return 0;
}
