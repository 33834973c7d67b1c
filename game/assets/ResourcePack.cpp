/*
 * Loads single entries of the resource pack and turns them into engine images, objects, sounds and
 * shaders. Load opens the file if needed, goes to the entry's fixed slot, reads and unscrambles it
 * into a temporary memblock, creates the item and returns its ID. The open file, the hold flag and
 * the failure flag live in g_Assets and are shared by all steps. Once packFailed is set, Open
 * refuses further loads and no second message about the pack is shown from here.
 */
#include "game/assets/ResourcePack.h"

#include <cstdio>
#include <string>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "core/face/Memblocks.h"
#include "core/face/Sound.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/assets/PackFormat.h"
#include "render/face/Images.h"
#include "scene3d/face/Objects.h"

namespace {

// The number of registered assets of a pack type.
int32_t Registered(int32_t type)
{
  const Assets& a = g_Assets;
  switch (type) {
    case kPackImage:
      return int32_t(a.images.entries.size());
    case kPackModel:
      return int32_t(a.models.entries.size());
    case kPackSound:
      return int32_t(a.sounds.entries.size());
    case kPackShader:
      return int32_t(a.shaders.entries.size());
    case kPackFontPack:
      return int32_t(a.fontPackNames.size());
    default:
      return 0;
  }
}

// The resolver rewrites the string in place, so the same helper gives the write path or the read
// path for the message.
std::string FullPath(void (*resolve)(cString&))
{
  cString path(kPackFileName);
  resolve(path);
  return path.GetStr();
}

// What is wrong with the pack file that would be opened, or "".
std::string CheckPackFile()
{
  cString found(kPackFileName);
  if (!TYN::GetRealPath(found)) {
    return std::string("The game's data file \"") + kPackFileName +
           "\" was not found. It was looked for as " + FullPath(TYN::GetWritePath) + " and as " +
           FullPath(TYN::GetReadPath) + ".";
  }
  // The size stays -1 when the file cannot be opened or its end cannot be reached, which the
  // message below tells apart from a file that is too short.
  int64_t size = -1;
  if (FILE* file = OpenFileUtf8(found.GetStr(), "rb")) {
    if (SeekFile(file, 0, SEEK_END)) size = TellFile(file);
    std::fclose(file);
  }
  // A longer file passes, because every slot is found by its offset from the start and needs only
  // the first kPackSize bytes.
  if (size >= int64_t(kPackSize)) return "";
  std::string problem = size < 0 ? "cannot be read" : "holds " + std::to_string(size) + " bytes";
  return std::string("The game's data file \"") + kPackFileName + "\" is damaged: " + found.GetStr() + " " +
         problem + " instead of " + std::to_string(kPackSize) + ".";
}

// Whether the engine made a usable item of the entry: an image block holds
// the pixels its header claims, a sound was made, a model has a mesh with an
// extent. The create commands report their own errors and go on.
bool Usable(int32_t type, uint32_t id, uint32_t memblock)
{
  if (type == kPackImage) {
    const int64_t width = TYN::GetMemblockInt(memblock, 0);
    const int64_t height = TYN::GetMemblockInt(memblock, 4);
    // Without the 12 header bytes, four bytes make a pixel: the 16396-byte slot gives 4096, just
    // enough for 64 by 64. The product is taken in 64 bits, so a damaged header with huge sides
    // cannot wrap around and pass.
    const int64_t pixels = (int64_t(TYN::GetMemblockSize(memblock)) - 12) / 4;
    return width > 0 && height > 0 && width * height <= pixels;
  }
  if (type == kPackSound) return TYN::GetSoundExists(id) == 1;
  if (type == kPackModel) {
    // An extent along one axis is enough, so a flat model passes.
    return TYN::GetObjectSizeMaxX(id) > TYN::GetObjectSizeMinX(id) ||
           TYN::GetObjectSizeMaxY(id) > TYN::GetObjectSizeMinY(id) ||
           TYN::GetObjectSizeMaxZ(id) > TYN::GetObjectSizeMinZ(id);
  }
  return true;
}

// The kind and registered name of an entry.
std::string EntryName(int32_t type, int32_t index)
{
  const Assets& a = g_Assets;
  const AssetList* list = type == kPackImage    ? &a.images
                          : type == kPackModel  ? &a.models
                          : type == kPackSound  ? &a.sounds
                          : type == kPackShader ? &a.shaders
                                                : nullptr;
  std::string name;
  // An index without a registered entry leaves the name empty, and the message can still be built.
  if (list && index >= 0 && size_t(index) < list->entries.size()) name = list->entries[size_t(index)].name;
  if (type == kPackFontPack && index >= 0 && size_t(index) < a.fontPackNames.size()) {
    name = a.fontPackNames[size_t(index)];
  }
  const char* kind = type == kPackImage    ? "image"
                     : type == kPackModel  ? "model"
                     : type == kPackSound  ? "sound"
                     : type == kPackShader ? "shader"
                                           : "font pack";
  return std::string(kind) + " \"" + name + "\"";
}

// Whether a block holds shader source text: printable ASCII and the blanks
// of a line (tab, line feed, vertical tab, form feed, carriage return). A
// damaged text unscrambles to other bytes, which the compiler refuses.
bool IsSourceText(uint32_t memblock)
{
  const unsigned char* data = TYN::GetMemblockData(memblock);
  if (!data) return true;
  const uint32_t size = TYN::GetMemblockSize(memblock);
  for (uint32_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if ((c < 32 || c > 126) && (c < 9 || c > 13)) return false;
  }
  return true;
}

}  // namespace

int32_t PackIndex::Lookup(int32_t type, int32_t index)
{
  // PackSlotOffset would give a type's end for an index equal to its count; here that index gives
  // 0, so EntryEnd asks PackTypeEnd instead. Since 0 is also the true offset of image 0, the
  // result alone does not tell a caller that an index was out of range.
  if (type == kPackEnd) return int32_t(kPackSize);
  if (index < 0 || index >= PackEntryCount(type) || (type == kPackImage && index == 0)) return 0;
  return int32_t(PackSlotOffset(type, index));
}

bool ResourcePack::Open()
{
  Assets& a = g_Assets;
  // An earlier failure is tested first, so neither the file check nor its message is repeated for
  // each later asset.
  if (a.packFailed) return false;
  if (a.packFile != 0) return true;
  const std::string problem = CheckPackFile();
  if (!problem.empty()) {
    a.packFailed = true;
    TYN::ShowMessage(problem.c_str());
    return false;
  }
  a.packFile = kPackFileId;
  TYN::OpenToRead(uint32_t(a.packFile), kPackFileName);
  return true;
}

void ResourcePack::ReportDamaged(int32_t type, int32_t index)
{
  Assets& a = g_Assets;
  if (a.packFailed) return;
  // Set before the message is shown, so only the first damaged entry is reported.
  a.packFailed = true;
  cString found(kPackFileName);
  TYN::GetRealPath(found);
  const std::string message = std::string("The game's data file \"") + kPackFileName + "\" is damaged: the " +
                              EntryName(type, index) + " in " + found.GetStr() + " cannot be used.";
  TYN::ShowMessage(message.c_str());
}

void ResourcePack::CloseUnlessHeld()
{
  Assets& a = g_Assets;
  // While the pack is held open, a run of loads skips the file check and the reopening. Otherwise
  // packFile returns to 0, which makes the next Open start afresh.
  if (a.keepPackOpen) return;
  if (a.packFile != 0) TYN::CloseFile(uint32_t(a.packFile));
  a.packFile = 0;
}

int32_t ResourcePack::EntryEnd(int32_t type, int32_t index, int32_t registered)
{
  // The last registered entry reaches to the end of its type, the others to the next slot. With
  // all seven shaders registered, shader 6 ends at 12249302, where the font packs begin.
  return index < registered - 1 ? PackIndex::Lookup(type, index + 1) : int32_t(PackTypeEnd(type));
}

int32_t ResourcePack::Load(int32_t type, int32_t index)
{
  Assets& a = g_Assets;
  if (!Open()) return 0;
  const int32_t offset = PackIndex::Lookup(type, index);
  // Slots stand back to back and a block is read to its slot's end, so loading in pack order
  // usually needs no seek. Image 1 runs from 16396 to 1064984, which is 1048588 bytes.
  if (TYN::GetFilePos(uint32_t(a.packFile)) != offset) TYN::SetFilePos(uint32_t(a.packFile), offset);
  const uint32_t memblock = uint32_t(a.NextId(kIdMemblock));
  int32_t id = 0;
  if (type == kPackImage || type == kPackModel || type == kPackSound) {
    ReadBlock(memblock, uint32_t(EntryEnd(type, index, Registered(type)) - offset));
    if (type == kPackImage) {
      id = a.NextId(kIdImage);
      TYN::CreateImageFromMemblock(uint32_t(id), memblock);
    } else if (type == kPackModel) {
      id = a.NextId(kIdObject);
      TYN::CreateObjectFromMeshMemblock(uint32_t(id), memblock);
    } else {
      // Sound IDs are not drawn from NextId but follow from the position in the list: sound 0 is
      // ID 1.
      id = index + 1;
      TYN::CreateSoundFromMemblock(uint32_t(id), memblock);
    }
    if (!Usable(type, uint32_t(id), memblock)) ReportDamaged(type, index);
  } else if (type == kPackShader) {
    id = LoadShader(memblock, offset, index);
  }
  a.GiveBack(kIdMemblock, memblock);
  CloseUnlessHeld();
  return id;
}

void ResourcePack::ReadBlock(uint32_t memblock, uint32_t count)
{
  const Assets& a = g_Assets;
  // Must be asked before CreateMemblock, after which the ID would exist in either case. A block
  // that was already there is not overwritten with pack data.
  const bool taken = TYN::GetMemblockExists(memblock) == 1;
  TYN::CreateMemblock(memblock, count);
  unsigned char* data = TYN::GetMemblockData(memblock);
  if (taken || !data) return;
  if (cFile* file = TYN::g_Files.GetItem(uint32_t(a.packFile))) {
    file->ReadData(data, count);
  } else if (count > 0) {
    // Reports the missing file; the block reads as zeros.
    TYN::ReadByte(uint32_t(a.packFile));
  }
  // The counter restarts with each call, so a block has to be read in one piece, as it was
  // scrambled. With a top of 227, a first plain byte of 65 is stored as 162, and 227 - 162 gives
  // 65 again.
  PackScramble(data, count, a.counterTop, a.counterBottom);
}

int32_t ResourcePack::LoadShader(uint32_t memblock, int32_t offset, int32_t index)
{
  std::string vertexText, pixelText;
  // A damaged entry is not handed to the compiler, whose log would be a
  // second message; the game ends with the one that names the entry.
  if (!ReadShaderTexts(memblock, offset, index, vertexText, pixelText)) {
    ReportDamaged(kPackShader, index);
    return 0;
  }
  // The ID is drawn only after the texts have passed, so a damaged entry uses up none.
  const int32_t id = g_Assets.NextId(kIdShader);
  ShaderFromTexts(uint32_t(id), vertexText, pixelText);
  return id;
}

bool ResourcePack::ReadShaderTexts(uint32_t memblock, int32_t offset, int32_t index, std::string& vertexText,
                                   std::string& pixelText)
{
  Assets& a = g_Assets;
  // Load has already placed the file at the entry's start. The length is read directly, outside
  // the two scrambled blocks.
  int64_t vertexLength = TYN::ReadInteger(uint32_t(a.packFile));
  const int64_t end = EntryEnd(kPackShader, index, Registered(kPackShader));
  // Both texts share what follows the 4-byte length: shader 0 has a slot of 3000 bytes, so 2996
  // remain, and a vertex text of 1000 leaves 1996 for the pixel text and its padding.
  const int64_t texts = end - offset - 4 > 0 ? end - offset - 4 : 0;
  const bool fits = vertexLength >= 0 && vertexLength <= texts;
  if (!fits) {
    cString error;
    error.Format("Shader %d of %s: its vertex text of %lld bytes does not fit the entry's %lld", index,
                 kPackFileName, (long long)vertexLength, (long long)texts);
    TYN::ReportError(error);
    // The length is forced into range so that both reads stay inside the entry; the result is
    // false all the same, through fits.
    vertexLength = vertexLength < 0 ? 0 : texts;
  }
  ReadBlock(memblock, uint32_t(vertexLength));
  // Tested on the block's own bytes, before they become a string.
  const bool vertexIsText = IsSourceText(memblock);
  vertexText = a.StringFromMemblock(memblock);
  // The pixel text reuses this memblock ID. Without the delete, ReadBlock would find it taken and
  // return without reading.
  TYN::DeleteMemblock(memblock);
  ReadBlock(memblock, uint32_t(texts - vertexLength));
  const bool pixelIsText = IsSourceText(memblock);
  pixelText = a.StringFromMemblock(memblock);
  TYN::DeleteMemblock(memblock);
  return fits && vertexIsText && pixelIsText;
}
