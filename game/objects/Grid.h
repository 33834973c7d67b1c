// The spatial grid: sparse sectors keyed by the high parts of world
// positions, in which objects meet their neighbours each frame, with the
// collision pairs and slide hits found during the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/world/TwoPartScalar.h"

// The members of one sector: entity indices with the frame-parity tag of
// their last registration.
struct GridCell {
  std::vector<int32_t> indices;
  std::vector<uint8_t> tags;  // parallel to indices
};

// Two objects closer than the larger radius.
struct GridPair {
  int32_t a = 0;
  int32_t b = 0;
};

// A mover's slide against an obstacle, at the slide point.
struct SlideHit {
  int32_t index = 0;
  Vector3 point;
};

// Sector keys compared exactly, as doubles (0 and -0 are the same key).
struct PositionKeyEqual {
  bool operator()(const PositionKey& a, const PositionKey& b) const
  {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

struct SpatialGrid {
  // Registers entity index in every sector its cube touches and meets its
  // neighbours there.
  void Insert(int32_t index, uint8_t tag);
  // The index of the key equal to (x, y, z), or -1.
  int32_t FindCell(double x, double y, double z) const;
  // Drops memberships whose tag differs from parity, then empty sectors.
  void Prune(uint8_t parity);

  std::vector<PositionKey> keys;
  std::vector<GridCell> cells;  // parallel to keys
  std::vector<GridPair> pairs;
  std::vector<SlideHit> slideHits;

  // The position of each key in keys, so that a sector is found without a
  // search of the list: an open-addressed table of key positions (-1 for an
  // empty slot), twice the keys' number or more, a power of two. The grid's
  // own operations keep it; a key list whose length changed elsewhere (the
  // restart empties it) is indexed again on the next search.
  mutable std::vector<int32_t> keyIndex;
  mutable size_t indexedKeys = 0;
  // Emptied sectors, whose storage the next new sectors take again, so that
  // objects moving between sectors allocate nothing once the grid has grown.
  std::vector<GridCell> spareCells;
};
