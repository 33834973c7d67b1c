// The spatial grid and the objects' nearby lists.
#include "game/objects/Grid.h"

#include <algorithm>
#include <functional>

#include "game/objects/Geometry.h"
#include "game/objects/SpaceObject.h"
#include "game/objects/SpaceState.h"

namespace {

constexpr float kNoNeighbour = 9999999.0f;

size_t HashKey(const PositionKey& key)
{
  // Adding 0 makes -0 hash as 0, as the two compare equal.
  const std::hash<double> hash;
  size_t h = hash(key.x + 0.0);
  h = h * 1000003u ^ hash(key.y + 0.0);
  h = h * 1000003u ^ hash(key.z + 0.0);
  // Spreads the bits the table's mask keeps.
  return h ^ (h >> 17) ^ (h >> 31);
}

constexpr size_t kStaleIndex = size_t(-1);

// The slot of the key in the index: the one that holds it, or the empty one
// where it would go; kStaleIndex when the index names a position past the
// key list.
size_t SlotOf(const SpatialGrid& grid, const PositionKey& key)
{
  const size_t mask = grid.keyIndex.size() - 1;
  for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    const int32_t at = grid.keyIndex[slot];
    if (at < 0) return slot;
    if (size_t(at) >= grid.keys.size()) return kStaleIndex;
    if (PositionKeyEqual()(grid.keys[size_t(at)], key)) return slot;
  }
}

void AddToIndex(const SpatialGrid& grid, size_t at)
{
  const size_t slot = SlotOf(grid, grid.keys[at]);
  // The first of equal keys is the one a search from the front finds.
  if (grid.keyIndex[slot] < 0) grid.keyIndex[slot] = int32_t(at);
}

void IndexKeys(const SpatialGrid& grid)
{
  size_t size = 16;
  while (size < 2 * grid.keys.size()) size *= 2;
  grid.keyIndex.assign(std::max(size, grid.keyIndex.size()), -1);
  for (size_t i = 0; i < grid.keys.size(); ++i) AddToIndex(grid, i);
  grid.indexedKeys = grid.keys.size();
}

void AddPair(SpatialGrid& grid, int32_t a, int32_t b)
{
  for (const GridPair& pair : grid.pairs)
    if ((pair.a == a && pair.b == b) || (pair.a == b && pair.b == a)) return;
  GridPair pair;
  pair.a = a;
  pair.b = b;
  grid.pairs.push_back(pair);
}

// Registers entity index in the cell with the tag, and meets the cell's other
// members.
void Meet(SpatialGrid& grid, GridCell& cell, int32_t index, uint8_t tag)
{
  const auto member = std::find(cell.indices.begin(), cell.indices.end(), index);
  if (member == cell.indices.end()) {
    cell.indices.push_back(index);
    cell.tags.push_back(tag);
  } else {
    cell.tags[member - cell.indices.begin()] = tag;
  }
  if (cell.indices.size() < 2) return;
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  SpaceObject& object = objects[index];
  for (const int32_t j : cell.indices) {
    // Members of earlier frames may name records that died or went.
    if (j == index || j < 0 || size_t(j) >= objects.size() || !objects[j].alive) continue;
    SpaceObject& other = objects[j];
    const float d = ObjectDistance(object.objectId, other.objectId);
    const float larger = std::max(object.radius, other.radius);
    if (larger > d && object.isShip) AddPair(grid, index, j);
    if (d < 2 * larger) {
      const float gap = d - larger * 0.5f;
      object.AddNearby(j, gap);
      other.AddNearby(index, gap);
    }
  }
}

}  // namespace

int32_t SpatialGrid::FindCell(double x, double y, double z) const
{
  const PositionKey key = {x, y, z};
  for (int pass = 0; pass < 2; ++pass) {
    if (indexedKeys != keys.size() || keyIndex.empty()) IndexKeys(*this);
    const size_t slot = SlotOf(*this, key);
    if (slot != kStaleIndex) return keyIndex[slot] < 0 ? -1 : keyIndex[slot];
    indexedKeys = size_t(-1);  // the list changed elsewhere: index it again
  }
  return -1;
}

void SpatialGrid::Insert(int32_t index, uint8_t tag)
{
  SpaceObject& object = g_SpaceState.entities.objects[index];
  object.nearby.clear();
  object.nearestDistance = kNoNeighbour;
  const BigPosition& p = object.position;
  const PositionKey lo = {(p.x - object.radius).high, (p.y - object.radius).high, (p.z - object.radius).high};
  const PositionKey hi = {(p.x + object.radius).high, (p.y + object.radius).high, (p.z + object.radius).high};
  for (double z = lo.z; z <= hi.z; z += 1) {
    for (double y = lo.y; y <= hi.y; y += 1) {
      for (double x = lo.x; x <= hi.x; x += 1) {
        int32_t cell = FindCell(x, y, z);
        if (cell < 0) {
          cell = int32_t(keys.size());
          keys.push_back({x, y, z});
          if (spareCells.empty()) {
            cells.emplace_back();
          } else {
            cells.push_back(std::move(spareCells.back()));
            spareCells.pop_back();
          }
          if (2 * keys.size() > keyIndex.size()) {
            IndexKeys(*this);
          } else {
            AddToIndex(*this, size_t(cell));
            indexedKeys = keys.size();
          }
        }
        Meet(*this, cells[cell], index, tag);
      }
    }
  }
}

void SpatialGrid::Prune(uint8_t parity)
{
  // Kept members and sectors keep their order.
  size_t keptCells = 0;
  for (size_t s = 0; s < cells.size(); ++s) {
    GridCell& cell = cells[s];
    size_t kept = 0;
    for (size_t k = 0; k < cell.indices.size(); ++k) {
      if (cell.tags[k] != parity) continue;
      cell.indices[kept] = cell.indices[k];
      cell.tags[kept] = cell.tags[k];
      ++kept;
    }
    cell.indices.resize(kept);
    cell.tags.resize(kept);
    if (kept == 0) continue;
    if (keptCells != s) {
      // The emptied sector's storage moves back with the swap.
      std::swap(cells[keptCells], cell);
      keys[keptCells] = keys[s];
    }
    ++keptCells;
  }
  if (keptCells == cells.size()) return;
  for (size_t s = keptCells; s < cells.size(); ++s) spareCells.push_back(std::move(cells[s]));
  cells.resize(keptCells);
  keys.resize(keptCells);
  IndexKeys(*this);
}

void SpaceObject::AddNearby(int32_t j, float gap)
{
  if (acceleration == 0) return;
  if (std::find(nearby.begin(), nearby.end(), j) != nearby.end()) return;
  if (gap < nearestDistance) {
    nearestDistance = gap;
    nearby.insert(nearby.begin(), j);
  } else {
    nearby.push_back(j);
  }
}
