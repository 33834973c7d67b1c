// Every asset of the game, in the order the media list registers them: an
// asset's position among those of its kind is its index in the resource
// pack, and a sound's position also fixes its sound ID. Plain C++, shared by
// the game's media list and the pack builder (tools/pack/).
#pragma once

#include <cstdint>

#include "game/assets/PackFormat.h"

// The asset kinds of the registry; they are also the pack's entry types.
enum AssetKind : int32_t {
  kAssetImage = 1,
  kAssetModel = 2,
  kAssetSound = 3,
  kAssetShader = 4,
};

struct MediaItem {
  int32_t kind;
  const char* name;   // the name the game asks for
  const char* alias;  // the development folder alias
  const char* file;   // the file in that folder; a shader's is the stem of its two files
};

constexpr MediaItem kMediaTable[] = {
    {kAssetModel, "shuttle", "model", "shuttle.dae"},
    {kAssetModel, "fighter", "model", "mamba.dae"},
    {kAssetModel, "cruiser", "model", "python.dae"},
    {kAssetImage, "explode", "media", "explode.png"},
    {kAssetImage, "random", "media", "random.png"},
    {kAssetImage, "panels", "media", "panels.png"},
    {kAssetImage, "sight", "media", "sight.png"},
    {kAssetImage, "tiles", "media", "tiles.png"},
    {kAssetImage, "tilesw", "media", "tilesw.png"},
    {kAssetImage, "buttonA", "media", "buttonA.png"},
    {kAssetImage, "buttonB", "media", "buttonB.png"},
    {kAssetImage, "buttonX", "media", "buttonX.png"},
    {kAssetImage, "buttonY", "media", "buttonY.png"},
    {kAssetImage, "buttonBack", "media", "buttonBack.png"},
    {kAssetImage, "buttonStart", "media", "buttonStart.png"},
    {kAssetImage, "dpadUp", "media", "dpadUp.png"},
    {kAssetImage, "dpadDown", "media", "dpadDown.png"},
    {kAssetImage, "dpadLeft", "media", "dpadLeft.png"},
    {kAssetImage, "dpadRight", "media", "dpadRight.png"},
    {kAssetImage, "shoulderL", "media", "shoulderL.png"},
    {kAssetImage, "shoulderR", "media", "shoulderR.png"},
    {kAssetImage, "triggerL", "media", "triggerL.png"},
    {kAssetImage, "triggerR", "media", "triggerR.png"},
    {kAssetImage, "leftStickC", "media", "leftStickC.png"},
    {kAssetImage, "leftStickV", "media", "leftStickV.png"},
    {kAssetImage, "leftStickH", "media", "leftStickH.png"},
    {kAssetImage, "rightStickC", "media", "rightStickC.png"},
    {kAssetImage, "rightStickV", "media", "rightStickV.png"},
    {kAssetImage, "rightStickH", "media", "rightStickH.png"},
    {kAssetModel, "asteroid", "model", "asteroid2.dae"},
    {kAssetImage, "asteroid", "media", "ast2.png"},
    {kAssetShader, "tech", "shader", "tech"},
    {kAssetShader, "star", "shader", "star"},
    {kAssetShader, "ring", "shader", "ring"},
    {kAssetModel, "sphere", "model", "sphere.dae"},
    {kAssetShader, "asteroid", "shader", "asteroid"},
    {kAssetShader, "planet", "shader", "planet"},
    {kAssetShader, "largeobj", "shader", "largeobj"},
    {kAssetShader, "holo", "shader", "holo"},
    {kAssetModel, "station", "model", "station_sphere.dae"},
    {kAssetModel, "gate", "model", "gate.dae"},
    {kAssetSound, "engine", "sound", "engine.wav"},
    {kAssetSound, "laser", "sound", "laser.wav"},
    {kAssetSound, "explode1", "sound", "explode1.wav"},
    {kAssetSound, "explode2", "sound", "explode2.wav"},
    {kAssetSound, "explode3", "sound", "explode3.wav"},
    {kAssetSound, "impact", "sound", "impact.wav"},
    {kAssetSound, "enginestop", "sound", "enginestop.wav"},
    {kAssetSound, "beep", "sound", "beep.wav"},
    {kAssetImage, "holoback_1", "media", "holoback_1.png"},
    {kAssetImage, "tyn", "media", "tyn.png"},
};

// The font packs, in font-number order; they are the pack's type 8.
constexpr const char* kFontPackTable[] = {"Xolonium64.fpk", "Xolonium128.fpk"};

// The number of assets of a kind in the table.
constexpr int32_t MediaCount(int32_t kind)
{
  int32_t count = 0;
  for (const MediaItem& item : kMediaTable) count += item.kind == kind ? 1 : 0;
  return count;
}
static_assert(MediaCount(kAssetImage) == PackEntryCount(kPackImage) &&
                  MediaCount(kAssetModel) == PackEntryCount(kPackModel) &&
                  MediaCount(kAssetSound) == PackEntryCount(kPackSound) &&
                  MediaCount(kAssetShader) == PackEntryCount(kPackShader) &&
                  int32_t(sizeof kFontPackTable / sizeof kFontPackTable[0]) == PackEntryCount(kPackFontPack),
              "every asset has its slot in the pack");
