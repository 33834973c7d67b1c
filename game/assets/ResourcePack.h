// The resource pack reader: every image, model, sound, shader and font pack
// of the game lies in "rp.pck" (layout in PackFormat.h). An entry is read
// into a memblock and unscrambled, then handed to the engine's create command
// of its type. The reader's state is the registry's (packFile, keepPackOpen,
// the counter's two values); the pack is file 1 while it is open.
#pragma once

#include <cstdint>
#include <string>

// The compiled table from (type, index) to an entry's byte offset.
struct PackIndex {
  // The offset of images 1 to 28, models 0 to 6, sounds 0 to 7, shaders 0 to
  // 6 and font packs 0 and 1; the pack's end for type 9; 0 for anything else
  // (image 0 lies at 0).
  static int32_t Lookup(int32_t type, int32_t index);
};

struct ResourcePack {
  // The entry as an engine item: the new image's ID (type 1), the new
  // object's (2), the sound ID index + 1 (3), the new shader's (4); 0 for any
  // other type, and for every entry once the pack was found missing, short
  // or damaged.
  static int32_t Load(int32_t type, int32_t index);
  // Creates the memblock with count bytes and fills it with the next count
  // bytes of the open pack, unscrambled. Reads nothing when the memblock
  // could not be created.
  static void ReadBlock(uint32_t memblock, uint32_t count);
  // The shader entry at the pack's position, which is offset. An entry that
  // is not two source texts is not compiled: the pack is reported damaged
  // and 0 comes back.
  static int32_t LoadShader(uint32_t memblock, int32_t offset, int32_t index);
  // Its two texts: the plain vertex text length, then the vertex text and
  // the pixel text, each a block of its own, through the memblock. A length
  // outside the entry is reported and held to it. False when the length did
  // not fit or a text holds bytes that are not source text.
  static bool ReadShaderTexts(uint32_t memblock, int32_t offset, int32_t index, std::string& vertexText,
                              std::string& pixelText);

  // Opens the pack as file 1 when it is closed. Before the first open it
  // checks that "rp.pck" exists and holds the whole pack; when not, it shows
  // one message naming the file and where it was looked for, and marks the
  // pack failed, after which nothing opens it again. False when it is not
  // open.
  static bool Open();
  // Marks the pack failed, once, with one message naming the entry that the
  // engine could not use and the file; the game ends at its next pass.
  static void ReportDamaged(int32_t type, int32_t index);
  // Closes the pack unless it is held open for the loads of start-up.
  static void CloseUnlessHeld();
  // The end of an entry: the next entry's offset, or the type's fixed end for
  // the last registered entry of the type.
  static int32_t EntryEnd(int32_t type, int32_t index, int32_t registered);
};

// The engine file ID of the pack.
constexpr int32_t kPackFileId = 1;
// The name of the pack, in the write folder or the read folder.
constexpr const char* kPackFileName = "rp.pck";
