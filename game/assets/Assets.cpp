#include "game/assets/Assets.h"

#include <algorithm>
#include <cstring>

#include "core/face/Memblocks.h"
#include "game/assets/EngineStrings.h"
#include "game/assets/ResourcePack.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kPointLights = 8;

// The counter's value once the exists command reports nothing under it; the
// live count, when the kind has one, counts the ID.
int32_t Probe(int32_t& counter, int (*exists)(unsigned int), int32_t* live)
{
  while (exists(uint32_t(counter))) ++counter;
  if (live) ++*live;
  return counter;
}

void GiveBackTo(int32_t& counter, int32_t* live, uint32_t id)
{
  if (live) --*live;
  if (int64_t(id) < counter) counter = int32_t(id);
}

}  // namespace

void AssetList::Add(const std::string& name, const AssetEntry& entry)
{
  names.push_back(name);
  entries.push_back(entry);
}

int32_t AssetList::IndexOf(const std::string& name) const { return IndexOfString(names, name); }

void Assets::Add(int32_t kind, const std::string& name, const std::string& path)
{
  AssetList* lists[] = {&images, &models, &sounds, &shaders};
  if (kind < kAssetImage || kind > kAssetShader) return;
  AssetEntry entry;
  entry.name = name;
  entry.path = path;
  lists[kind - kAssetImage]->Add(name, entry);
}

namespace {

// Loads an entry that has no ID yet: in the development mode from its file,
// when it has one, under the next ID of its kind (fromFile takes the ID and
// the path); otherwise from the pack.
template <class FromFile>
void LoadEntry(AssetEntry& entry, int32_t index, int32_t idKind, int32_t packType, FromFile fromFile)
{
  if (g_Assets.fromFiles && !entry.path.empty()) {
    entry.id = g_Assets.NextId(idKind);
    fromFile(uint32_t(entry.id), entry.path);
  } else {
    entry.id = ResourcePack::Load(packType, index);
  }
}

}  // namespace

int32_t Assets::GetImage(const std::string& name)
{
  const int32_t i = images.IndexOf(name);
  if (i < 0) return 0;
  AssetEntry& entry = images.entries[size_t(i)];
  if (entry.id != 0) return entry.id;
  LoadEntry(entry, i, kIdImage, kPackImage, LoadImageFile);
  TYN::SetImageWrapU(uint32_t(entry.id), 1);
  TYN::SetImageWrapV(uint32_t(entry.id), 1);
  return entry.id;
}

int32_t Assets::GetModel(const std::string& name)
{
  const int32_t i = models.IndexOf(name);
  return i < 0 ? 0 : GetModelAt(i);
}

int32_t Assets::GetModelAt(int32_t index)
{
  if (index < 0 || size_t(index) >= models.entries.size()) return 0;
  AssetEntry& entry = models.entries[size_t(index)];
  if (entry.id != 0) return entry.id;
  LoadEntry(entry, index, kIdObject, kPackModel, [](uint32_t id, const std::string& path) {
    LoadObjectFile(id, path);
    if (id == 0) return;
    // A model file is turned to face as the pack's models do, and keeps
    // that as its rest pose.
    TYN::RotateObjectLocalY(id, 180.0f);
    TYN::FixObjectPivot(id);
  });
  TYN::SetObjectVisible(uint32_t(entry.id), 0);
  TYN::SetObjectCollisionMode(uint32_t(entry.id), 0);
  return entry.id;
}

int32_t Assets::LoadShader(const std::string& name)
{
  const int32_t i = shaders.IndexOf(name);
  if (i < 0) return 0;
  AssetEntry& entry = shaders.entries[size_t(i)];
  if (entry.id == 0) {
    LoadEntry(entry, i, kIdShader, kPackShader, [](uint32_t id, const std::string& stem) {
      LoadShaderFiles(id, stem + "_vc.txt", stem + "_pc.txt");
    });
  }
  return entry.id;
}

int32_t Assets::NextId(int32_t kind)
{
  switch (kind) {
    case kIdImage:
      return Probe(nextImageId, TYN::GetImageExists, &liveImages);
    case kIdObject:
      return Probe(nextObjectId, TYN::GetObjectExists, &liveObjects);
    case kIdShader:
      return Probe(nextShaderId, TYN::GetShaderExists, nullptr);
    case kIdPointLight:
      for (int32_t id = 1; id <= kPointLights; ++id) {
        if (!TYN::GetPointLightExists(uint32_t(id))) return id;
      }
      return 0;
    case kIdParticles:
      return Probe(nextParticlesId, TYN::Get3DParticlesExists, nullptr);
    case kIdSprite:
      return Probe(nextSpriteId, TYN::GetSpriteExists, &liveSprites);
    case kIdMemblock:
      return Probe(nextMemblockId, TYN::GetMemblockExists, &liveMemblocks);
    default:
      return 0;
  }
}

void Assets::GiveBack(int32_t kind, uint32_t id)
{
  if (id == 0) return;
  // Each delete command is silent for an ID without an item. Shaders and
  // particle emitters are never deleted.
  switch (kind) {
    case kIdImage:
      TYN::DeleteImage(id);
      return GiveBackTo(nextImageId, &liveImages, id);
    case kIdObject:
      TYN::DeleteObject(id);
      return GiveBackTo(nextObjectId, &liveObjects, id);
    case kIdSprite:
      TYN::DeleteSprite(id);
      return GiveBackTo(nextSpriteId, &liveSprites, id);
    case kIdMemblock:
      TYN::DeleteMemblock(id);
      return GiveBackTo(nextMemblockId, &liveMemblocks, id);
    default:
      return;
  }
}

void Assets::MeasureModels()
{
  for (const AssetEntry& entry : models.entries) {
    const uint32_t id = uint32_t(entry.id);
    const float extent = std::max({TYN::GetObjectSizeMaxX(id) - TYN::GetObjectSizeMinX(id),
                                   TYN::GetObjectSizeMaxY(id) - TYN::GetObjectSizeMinY(id),
                                   TYN::GetObjectSizeMaxZ(id) - TYN::GetObjectSizeMinZ(id)});
    modelExtentNames.push_back(entry.name);
    modelExtents.push_back(extent);
    TYN::SetObjectColor(id, 32, 32, 32, 32);
    TYN::SetObjectColorEmissive(id, 0, 0, 0);
  }
}

float Assets::ModelSize(const std::string& name) const
{
  const int32_t i = IndexOfString(modelExtentNames, name);
  return i < 0 ? 0.0f : modelExtents[size_t(i)];
}

std::string Assets::StringFromMemblock(uint32_t memblock) const
{
  std::string text;
  const uint32_t size = TYN::GetMemblockSize(memblock);
  for (uint32_t j = 0; j < size; ++j) text += CodeToChar(uint32_t(TYN::GetMemblockByte(memblock, j)));
  return text;
}

int32_t IndexOfString(const std::vector<std::string>& strings, const std::string& s)
{
  for (size_t i = 0; i < strings.size(); ++i) {
    if (strings[i] == s) return int32_t(i);
  }
  return -1;
}

float FastSqrt(float x)
{
  // The bit pattern is shifted as a signed 32-bit value (arithmetically, so
  // a negative input keeps its sign bit), then subtracted as unsigned: for a
  // negative input a signed subtraction could overflow.
  int32_t pattern;
  std::memcpy(&pattern, &x, sizeof pattern);
  const uint32_t bits = 0x5F3759DFu - uint32_t(pattern >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  return (1.5f - 0.5f * x * y * y) * y * x;
}
