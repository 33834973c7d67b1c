/*
 * Fills a ModelData from an engine object or from a pair of files, saves it again, and sorts the
 * mesh's vertices into groups that share one position. FromObject or Load has to run before
 * GroupVertices, because they set the memblock ID, vertexCount and baseColour it works from.
 * GroupVertices paints the mesh memblock itself, so a later Save writes those colours along with
 * the groups.
 */
#include "game/assets/ModelData.h"

#include <cstring>
#include <unordered_map>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/assets/MediaList.h"

namespace {

constexpr uint32_t kModelFileId = 1;

// A position's key for exact equality: its three bit patterns, with -0 made
// +0 (they compare equal). Positions holding a NaN equal nothing and get no
// key.
struct PositionKey {
  uint32_t bits[3];
  bool operator==(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct PositionHash {
  size_t operator()(const PositionKey& k) const
  {
    return size_t(k.bits[0]) * 73856093u ^ size_t(k.bits[1]) * 19349663u ^ size_t(k.bits[2]) * 83492791u;
  }
};

PositionKey KeyOf(float x, float y, float z)
{
  PositionKey key;
  // Adding +0.0f turns -0 into +0 and leaves other numbers unchanged, so comparing the bytes
  // agrees with ==.
  const float values[3] = {x + 0.0f, y + 0.0f, z + 0.0f};
  std::memcpy(key.bits, values, sizeof key.bits);
  return key;
}

void SetBaseColour(ModelData& data, int32_t red, int32_t green, int32_t blue)
{
  // A multiplier of 0 counts as 1; with 3, a red of 16 becomes 48. Nothing is clamped here.
  const int32_t factor = data.colourMultiplier != 0 ? data.colourMultiplier : 1;
  data.baseColour[0] = red * factor;
  data.baseColour[1] = green * factor;
  data.baseColour[2] = blue * factor;
}

void ReadCounts(ModelData& data)
{
  const uint32_t memblock = uint32_t(data.memblock);
  data.vertexCount = TYN::GetMemblockInt(memblock, 0);
  data.indexCount = TYN::GetMemblockInt(memblock, 4);
  data.attributeCount = TYN::GetMemblockInt(memblock, 8);
}

}  // namespace

void ModelData::FromObject(int32_t object, int32_t red, int32_t green, int32_t blue)
{
  memblock = g_Assets.NextId(kIdMemblock);
  objectId = object;
  TYN::CreateMemblockFromObjectMesh(uint32_t(memblock), uint32_t(object), 1);
  ReadCounts(*this);
  SetBaseColour(*this, red, green, blue);
}

void ModelData::Load(const std::string& name, int32_t object, int32_t red, int32_t green, int32_t blue)
{
  const std::string folder = g_MediaState.MediaPath("model");
  memblock = g_Assets.NextId(kIdMemblock);
  objectId = object;
  MemblockFromFile(uint32_t(memblock), folder + name + ".mesh");
  ReadCounts(*this);
  const std::string vertPath = folder + name + ".vert";
  OpenFileToRead(kModelFileId, vertPath);
  const int32_t count = TYN::ReadInteger(kModelFileId);
  // A group that the rest of the file cannot hold ends the groups: a broken
  // count would otherwise read on for billions of empty groups.
  const int64_t size = count > 0 ? TYN::GetFileSize(kModelFileId) : 0;
  for (int32_t g = 0; g < count; ++g) {
    const int64_t at = TYN::GetFilePos(kModelFileId);
    // With fewer than four bytes left, n becomes -1 and no count is read. In a 20-byte file, group
    // 0 at byte 4 with n = 2 ends at 16; group 1 there with n = 1 would need 24 bytes and is
    // refused. The 64-bit sum keeps a huge n from overflowing, and the groups read before the
    // break are kept.
    const int32_t n = at + 4 <= size ? TYN::ReadInteger(kModelFileId) : -1;
    if (n < 0 || at + 4 + 4 * int64_t(n) > size) {
      cString error;
      error.Format("Model data %s: group %d of %d runs past the file", vertPath.c_str(), g, count);
      TYN::ReportError(error);
      break;
    }
    std::vector<int32_t> group(static_cast<size_t>(n));
    for (int32_t& index : group) index = TYN::ReadInteger(kModelFileId);
    groups.push_back(group);
  }
  TYN::CloseFile(kModelFileId);
  SetBaseColour(*this, red, green, blue);
}

void ModelData::Save(const std::string& name) const
{
  // The order must match what Load reads: the group count, then each group's size ahead of its
  // indices.
  OpenFileToWrite(kModelFileId, name + ".vert");
  TYN::WriteInteger(kModelFileId, int32_t(groups.size()));
  for (const std::vector<int32_t>& group : groups) {
    TYN::WriteInteger(kModelFileId, int32_t(group.size()));
    for (int32_t index : group) TYN::WriteInteger(kModelFileId, index);
  }
  TYN::CloseFile(kModelFileId);
  FileFromMemblock(name + ".mesh", uint32_t(memblock));
}

void ModelData::GroupVertices()
{
  const uint32_t id = uint32_t(memblock);
  positions.clear();
  groups.clear();
  // Maps a position to the index of its group. Vertices at A, B, A give the positions A, B and the
  // groups {0, 2}, {1}.
  std::unordered_map<PositionKey, size_t, PositionHash> firstOf;
  for (int32_t i = 0; i < vertexCount; ++i) {
    const float x = TYN::GetMeshMemblockVertexX(id, uint32_t(i));
    const float y = TYN::GetMeshMemblockVertexY(id, uint32_t(i));
    const float z = TYN::GetMeshMemblockVertexZ(id, uint32_t(i));
    TYN::SetMeshMemblockVertexColor(id, uint32_t(i), baseColour[0], baseColour[1], baseColour[2], 0);
    // A NaN is not equal to itself, so a vertex holding one skips the map and gets a group of its
    // own.
    const bool comparable = x == x && y == y && z == z;
    if (comparable) {
      auto found = firstOf.find(KeyOf(x, y, z));
      if (found != firstOf.end()) {
        groups[found->second].push_back(i);
        continue;
      }
      // The size before the push_back below is the index the new group will have, which holds only
      // while positions and groups grow together.
      firstOf.emplace(KeyOf(x, y, z), positions.size());
    }
    positions.push_back(Vector3(x, y, z));
    groups.push_back({i});
  }
}
