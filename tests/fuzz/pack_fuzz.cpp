// The resource pack reader on a pack file whose entry holds arbitrary bytes:
// the first byte chooses one of the pack's 53 entries, the rest is the start
// of its content (scrambled into the pack as the builder does; a shader's
// vertex length stays plain). The entry is loaded as the game loads it,
// through a GL table that keeps nothing. Every memblock taken is given
// back, the pack is closed again, and a font pack keeps no more glyphs than
// its entry can hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "core/audio/Sound.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "fuzz/FuzzGL.h"
#include "fuzz/FuzzSupport.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/assets/PackFormat.h"
#include "game/assets/ResourcePack.h"
#include "render/Image.h"
#include "scene3d/Object3D.h"

namespace {

struct Slot {
  int32_t type, index;
};

std::vector<Slot> Slots()
{
  std::vector<Slot> slots;
  for (int32_t type : kPackTypes) {
    for (int32_t i = 0; i < PackEntryCount(type); ++i) slots.push_back({type, i});
  }
  return slots;
}

// The registry after the media list, the path of a full-length pack of
// zeros, and the GL table.
const Assets& Registered(std::string& pack)
{
  static std::string path;
  static const Assets registered = [] {
    const std::string folder = tyn_fuzz::TempHome() + "/";
    TYN::g_ReadFolder.SetStr(folder.c_str());
    TYN::g_WriteFolder.SetStr(folder.c_str());
    TYN::g_CurrentFolder.SetStr("");
    path = folder + kPackFileName;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fseek(out, long(kPackSize) - 1, SEEK_SET);
    std::fputc(0, out);
    std::fclose(out);
    tyn_fuzz::StubTextures();
    tyn_fuzz::StubBuffers();
    g_MediaState.LoadMedia();
    return g_Assets;
  }();
  pack = path;
  return registered;
}

// Writes the bytes into the pack at the offset.
void Put(const std::string& pack, uint32_t offset, const std::vector<unsigned char>& bytes)
{
  FILE* out = std::fopen(pack.c_str(), "r+b");
  if (!out) std::abort();
  std::fseek(out, long(offset), SEEK_SET);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

void DeleteItems()
{
  while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
  TYN::g_Images.ClearAll();
  for (unsigned int id = 1; id <= 8; ++id) {
    delete cSoundMgr::m_pSoundFiles[id];
    cSoundMgr::m_pSoundFiles[id] = nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string pack;
  const Assets& registered = Registered(pack);
  if (size == 0) return 0;
  static const std::vector<Slot> slots = Slots();
  const Slot slot = slots[data[0] % slots.size()];
  const uint32_t offset = PackSlotOffset(slot.type, slot.index);
  const uint32_t length = PackSlotSize(slot.type, slot.index);
  std::vector<unsigned char> content(data + 1, data + size);
  if (content.size() > length) content.resize(length);
  if (slot.type == kPackShader) {
    if (content.size() > 4) PackScramble(content.data() + 4, content.size() - 4);
  } else {
    PackScramble(content.data(), content.size());
  }
  Put(pack, offset, content);

  TYN::SetErrorMode(1);
  g_Assets = registered;
  g_FontPacks = FontPackList();
  switch (slot.type) {
    case kPackImage:
    case kPackModel:
    case kPackSound:
      ResourcePack::Load(slot.type, slot.index);
      break;
    case kPackShader: {
      FUZZ_CHECK(ResourcePack::Open());
      TYN::SetFilePos(1, int(offset));
      std::string vertex, pixel;
      ResourcePack::ReadShaderTexts(1, int32_t(offset), slot.index, vertex, pixel);
      FUZZ_CHECK(TYN::GetFilePos(1) == int(offset + length));
      ResourcePack::CloseUnlessHeld();
      break;
    }
    case kPackFontPack:
      g_FontPacks.AddFromPack(slot.index);
      FUZZ_CHECK(g_FontPacks.packs.size() == 1);
      FUZZ_CHECK(g_FontPacks.packs[0].glyphs.size() <= (length - 12) / 16);
      for (uint32_t code = 0; code < 300; ++code) g_FontPacks.packs[0].GlyphAdvance(code);
      break;
  }
  // An entry that the engine cannot use marks the pack failed, with its
  // message; the next input starts from the registry again.
  FUZZ_CHECK(g_Assets.liveMemblocks == 0);
  FUZZ_CHECK(TYN::g_Memblocks.GetCount() == 0);
  FUZZ_CHECK(TYN::g_Files.GetItem(1) == nullptr);
  DeleteItems();

  // The entry back to zeros for the next input.
  Put(pack, offset, std::vector<unsigned char>(content.size(), 0));
  return 0;
}
