// pack_bench [runs]: the resource pack reader on a full-length pack (the
// pack builder's, of small test content padded to every slot). Prints the
// time of reading every entry into its memblock, unscrambled, as start-up
// reads them (the pack held open, each type in order), beside a plain read
// of the same bytes into fresh buffers, and the time of loading every entry into
// its engine item; the medians over the runs. Fails when reading every
// entry takes 150 ms or more.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/assets/PackFormat.h"
#include "game/assets/ResourcePack.h"
#include "render/Image.h"
#include "scene3d/Object3D.h"
#include "support/PackContent.h"

namespace {

// Reads every entry's block with the pack held open; the bytes read.
uint64_t ReadEntries()
{
  g_Assets.keepPackOpen = true;
  ResourcePack::Open();
  uint64_t bytes = 0;
  for (int32_t type : kPackTypes) {
    for (int32_t i = 0; i < PackEntryCount(type); ++i) {
      const uint32_t memblock = uint32_t(g_Assets.NextId(kIdMemblock));
      const uint32_t size = PackSlotSize(type, i);
      ResourcePack::ReadBlock(memblock, size);
      bytes += TYN::GetMemblockSize(memblock);
      g_Assets.GiveBack(kIdMemblock, memblock);
    }
  }
  g_Assets.keepPackOpen = false;
  ResourcePack::CloseUnlessHeld();
  return bytes;
}

// The same bytes read plainly, each entry into a fresh zeroed buffer as a
// memblock is.
uint64_t CopyEntries(const std::string& path)
{
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return 0;
  uint64_t bytes = 0;
  for (int32_t type : kPackTypes) {
    for (int32_t i = 0; i < PackEntryCount(type); ++i) {
      std::vector<unsigned char> buffer(PackSlotSize(type, i));
      bytes += std::fread(buffer.data(), 1, buffer.size(), in);
    }
  }
  std::fclose(in);
  return bytes;
}

// Loads every entry into its engine item, as start-up and the first
// requests do.
void LoadEntries()
{
  g_Assets.keepPackOpen = true;
  for (int32_t i = 0; i < PackEntryCount(kPackSound); ++i) ResourcePack::Load(kPackSound, i);
  for (int32_t i = 0; i < PackEntryCount(kPackModel); ++i) g_Assets.GetModelAt(i);
  for (int32_t i = 0; i < PackEntryCount(kPackFontPack); ++i) g_FontPacks.AddFromPack(i);
  for (const std::string& name : g_Assets.images.names) g_Assets.GetImage(name);
  g_Assets.keepPackOpen = false;
  ResourcePack::CloseUnlessHeld();
  for (const std::string& name : g_Assets.shaders.names) g_Assets.LoadShader(name);
}

void DeleteItems()
{
  while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
  TYN::g_Images.ClearAll();
}

}  // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!bench::StartEngine(320, 240, "pack bench")) return 2;
  TYN::SetErrorMode(1);
  const std::string folder = std::filesystem::temp_directory_path().string() + "/orvane_pack_bench";
  std::filesystem::remove_all(folder);
  const tyn_test::Bytes pack = tyn_test::BuildGamePack(folder);
  if (pack.size() != kPackSize) {
    std::fprintf(stderr, "the pack could not be built\n");
    return 2;
  }
  tyn_test::WriteBytes(folder + "/rp.pck", pack);
  TYN::g_WriteFolder.SetStr((folder + "/").c_str());
  TYN::g_CurrentFolder.SetStr("");
  g_Game.LoadMedia();
  const Assets registered = g_Assets;

  std::vector<double> reads, copies, loads;
  uint64_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    g_Assets = registered;
    copies.push_back(bench::FrameTime([&] { CopyEntries(folder + "/rp.pck"); }));
    reads.push_back(bench::FrameTime([&] { bytes = ReadEntries(); }));
    g_FontPacks = FontPackList();
    loads.push_back(bench::FrameTime(LoadEntries));
    DeleteItems();
  }
  std::filesystem::remove_all(folder);
  const double read = bench::Median(reads), copy = bench::Median(copies), load = bench::Median(loads);
  std::printf("read every entry: %.1f ms for %llu bytes (a plain read of them: %.1f ms, ratio %.2f)\n",
              read * 1e3, (unsigned long long)bytes, copy * 1e3, read / copy);
  std::printf("load every entry into its engine item: %.1f ms\n", load * 1e3);
  if (bytes != kPackSize) {
    std::printf("FAIL: %llu bytes read, the pack holds %u\n", (unsigned long long)bytes, kPackSize);
    return 1;
  }
  if (read >= 0.150) {
    std::printf("FAIL: reading took 150 ms or more\n");
    return 1;
  }
  return 0;
}
