// The pack builder: writes the resource pack "rp.pck" from the content files
// of the game's development path, in the layout the game reads
// (game/assets/PackFormat.h). Each entry is converted into the memblock the
// game hands to the engine, checked, padded to its slot and scrambled;
// anything that does not fit is refused, naming the entry. The output holds
// nothing but the content, so the same content gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packtool {

// One entry of a pack, in pack order.
struct PackEntry {
  int32_t type;                    // 1 image, 2 model, 3 sound, 4 shader, 8 font pack
  std::string name;                // the name the game asks for, for the messages
  std::vector<std::string> files;  // in the content folder; a shader's vertex and pixel texts
  uint32_t slot;                   // the slot's size in bytes
};

// The game's pack: every asset of the media list in pack order with the
// fixed slots. Content files: images "media/<file>" (RGBA PNG), models
// "model/<name>.mesh" (mesh memblocks), sounds "sound/<file>" (16-bit PCM
// WAV), shaders "shader/<stem>_vc.txt" and "_pc.txt" (GLSL, ASCII), font
// packs "font/<name>" (".fpk").
std::vector<PackEntry> GamePackEntries();

// The pack of the entries, read from the content folder: true with the
// pack's bytes, or false with the refusal. inputs, when given, receives every
// file read.
bool BuildPack(const std::string& contentDir, const std::vector<PackEntry>& entries,
               std::vector<unsigned char>& pack, std::string& error,
               std::vector<std::string>* inputs = nullptr);

}  // namespace packtool
