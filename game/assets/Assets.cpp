// The registry's lists and IDs; loading from the resource pack or the
// development folders lands with the registry.
#include "game/assets/Assets.h"

#include <cstring>

#include "core/face/Memblocks.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kPointLights = 8;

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

// The ID of a registered entry; loads nothing until the registry lands.
int32_t RegisteredId(const AssetList& list, const std::string& name)
{
  const int32_t i = list.IndexOf(name);
  return i < 0 ? 0 : list.entries[size_t(i)].id;
}

}  // namespace

void AssetList::Add(const std::string& name, const AssetEntry& entry)
{
  names.push_back(name);
  entries.push_back(entry);
}

int32_t AssetList::IndexOf(const std::string& name) const { return IndexOfString(names, name); }

int32_t Assets::GetImage(const std::string& name) { return RegisteredId(images, name); }

int32_t Assets::GetModel(const std::string& name) { return RegisteredId(models, name); }

int32_t Assets::LoadShader(const std::string& name) { return RegisteredId(shaders, name); }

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

float Assets::ModelSize(const std::string& name) const
{
  const int32_t i = IndexOfString(modelExtentNames, name);
  return i < 0 ? 0.0f : modelExtents[size_t(i)];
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
  // The bits are taken and subtracted as unsigned 32-bit values: for a
  // negative input a signed subtraction could overflow.
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = 0x5F3759DFu - (bits >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  return (1.5f - 0.5f * x * y * y) * y * x;
}
