// The layout of the resource pack "rp.pck", shared by the game's reader and
// the pack builder (tools/pack/), so plain C++ without the engine.
//
// The pack has no header and no directory: its entries stand back to back,
// grouped by type (1 images, 2 models, 3 sounds, 4 shaders, 8 font packs) and
// within a type in the index order of the game's media list. Every entry has
// a slot of a fixed size, so every offset is known beforehand; an entry
// shorter than its slot is padded to the slot's end (zero bytes, or spaces
// at the end of a shader's pixel text). Type 9 is the end of the pack.
//
// The stored bytes of every block are scrambled by a rolling counter that
// starts at kPackCounterTop for each block, falls by one per byte and comes
// back to the top when it passes kPackCounterBottom: a stored byte is the
// counter minus the plain byte, modulo 256, which undoes itself.
#pragma once

#include <cstddef>
#include <cstdint>

enum PackType : int32_t {
  kPackImage = 1,
  kPackModel = 2,
  kPackSound = 3,
  kPackShader = 4,
  kPackFontPack = 8,
  kPackEnd = 9,
};

// The two values of the rolling counter; both must be bytes, the bottom
// below the top, or a byte would clamp and could not be read back.
constexpr int32_t kPackCounterTop = 227;
constexpr int32_t kPackCounterBottom = 29;
static_assert(0 <= kPackCounterBottom && kPackCounterBottom < kPackCounterTop && kPackCounterTop <= 255,
              "the counter runs through byte values");

// The slot sizes in bytes, by type and index. An image slot is exactly its
// image memblock: 12 header bytes and 4 bytes per pixel.
constexpr uint32_t ImageSlot(uint32_t side) { return 12 + 4 * side * side; }
constexpr uint32_t kPackImageSlots[] = {
    ImageSlot(64),  ImageSlot(512), ImageSlot(512),  ImageSlot(128), ImageSlot(128), ImageSlot(128),
    ImageSlot(128), ImageSlot(128), ImageSlot(128),  ImageSlot(128), ImageSlot(128), ImageSlot(128),
    ImageSlot(128), ImageSlot(128), ImageSlot(128),  ImageSlot(128), ImageSlot(128), ImageSlot(128),
    ImageSlot(128), ImageSlot(128), ImageSlot(128),  ImageSlot(128), ImageSlot(128), ImageSlot(128),
    ImageSlot(128), ImageSlot(128), ImageSlot(1024), ImageSlot(512), ImageSlot(128)};
constexpr uint32_t kPackModelSlots[] = {90000, 90000, 100000, 50000, 200000, 97656, 40000};
constexpr uint32_t kPackSoundSlots[] = {300000, 110000, 600000, 600000, 600000, 150000, 245572, 30000};
constexpr uint32_t kPackShaderSlots[] = {3000, 1500, 1700, 2800, 2400, 3200, 1846};
constexpr uint32_t kPackFontPackSlots[] = {70815, 136205};

// The pack's types in their order in the file.
constexpr int32_t kPackTypes[] = {kPackImage, kPackModel, kPackSound, kPackShader, kPackFontPack};

// The number of entries of a type; 0 for any other type.
constexpr int32_t PackEntryCount(int32_t type)
{
  return type == kPackImage      ? int32_t(sizeof kPackImageSlots / sizeof(uint32_t))
         : type == kPackModel    ? int32_t(sizeof kPackModelSlots / sizeof(uint32_t))
         : type == kPackSound    ? int32_t(sizeof kPackSoundSlots / sizeof(uint32_t))
         : type == kPackShader   ? int32_t(sizeof kPackShaderSlots / sizeof(uint32_t))
         : type == kPackFontPack ? int32_t(sizeof kPackFontPackSlots / sizeof(uint32_t))
                                 : 0;
}

// The slot size of an entry; 0 outside the table.
constexpr uint32_t PackSlotSize(int32_t type, int32_t index)
{
  if (index < 0 || index >= PackEntryCount(type)) return 0;
  return type == kPackImage    ? kPackImageSlots[index]
         : type == kPackModel  ? kPackModelSlots[index]
         : type == kPackSound  ? kPackSoundSlots[index]
         : type == kPackShader ? kPackShaderSlots[index]
                               : kPackFontPackSlots[index];
}

// The offset of an entry's slot; an index at the type's count gives the
// type's end. 0 for a type that is not in the pack.
constexpr uint32_t PackSlotOffset(int32_t type, int32_t index)
{
  uint32_t offset = 0;
  for (int32_t t : kPackTypes) {
    const int32_t count = PackEntryCount(t);
    for (int32_t i = 0; i < count; ++i) {
      if (t == type && i == index) return offset;
      offset += PackSlotSize(t, i);
    }
    if (t == type) return offset;
  }
  return type == kPackEnd ? offset : 0;
}

// The end of the last entry of a type, which is where the next type starts.
constexpr uint32_t PackTypeEnd(int32_t type) { return PackSlotOffset(type, PackEntryCount(type)); }

constexpr uint32_t kPackSize = PackSlotOffset(kPackEnd, 0);
static_assert(kPackSize == 12456322, "the pack's length");
static_assert(PackSlotOffset(kPackImage, 1) == 16396 && PackSlotOffset(kPackImage, 2) == 1064984 &&
                  PackSlotOffset(kPackModel, 0) == 8929628 && PackSlotOffset(kPackSound, 0) == 9597284 &&
                  PackSlotOffset(kPackShader, 0) == 12232856 &&
                  PackSlotOffset(kPackFontPack, 0) == 12249302 &&
                  PackSlotOffset(kPackFontPack, 1) == 12320117,
              "the fixed offsets of the pack");

// Scrambles plain bytes into stored bytes, or stored bytes back into plain
// ones, in place: one block, the counter started afresh at the top. The
// counter's run from the top to the bottom repeats, so each run is one pass
// of byte subtractions (modulo 256) from a table of its values.
inline void PackScramble(unsigned char* bytes, size_t count, int32_t top = kPackCounterTop,
                         int32_t bottom = kPackCounterBottom)
{
  const size_t period = size_t(top - bottom + 1);
  unsigned char counter[256];
  for (size_t k = 0; k < period; ++k) counter[k] = (unsigned char)(top - int32_t(k));
  for (size_t start = 0; start < count; start += period) {
    const size_t run = count - start < period ? count - start : period;
    unsigned char* p = bytes + start;
    for (size_t k = 0; k < run; ++k) p[k] = (unsigned char)(counter[k] - p[k]);
  }
}
