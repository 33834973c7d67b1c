// The registry's image, object and sprite IDs, its image look-up and the
// square root; the other kinds and the loading of assets come with the
// registry.
#include "game/assets/Assets.h"

#include <cstring>

#include "render/face/Images.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Objects.h"

namespace {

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

int32_t AssetList::IndexOf(const std::string& name) const
{
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return int32_t(i);
  }
  return -1;
}

// Only images that are already loaded answer until the registry's loading
// lands.
int32_t Assets::GetImage(const std::string& name)
{
  const int32_t i = images.IndexOf(name);
  return i < 0 ? 0 : images.entries[size_t(i)].id;
}

int32_t Assets::NextId(int32_t kind)
{
  switch (kind) {
    case kIdImage:
      return Probe(nextImageId, TYN::GetImageExists, &liveImages);
    case kIdObject:
      return Probe(nextObjectId, TYN::GetObjectExists, &liveObjects);
    case kIdSprite:
      return Probe(nextSpriteId, TYN::GetSpriteExists, &liveSprites);
    default:
      return 0;
  }
}

void Assets::GiveBack(int32_t kind, uint32_t id)
{
  if (id == 0) return;
  // Each delete command is silent for an ID without an item.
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
    default:
      return;
  }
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
