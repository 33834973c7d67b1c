// A model's mesh kept as a mesh memblock with its vertex groups (the
// vertices that share one position, coloured as one by the planet painter),
// and the painter's parameters. In the development mode the mesh and the
// groups come from files: "<name>.mesh", the mesh memblock's bytes, and
// "<name>.vert", little-endian: int32 group count, then per group an int32
// count n and n int32 vertex indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/MathTypes.h"

struct ModelData {
  // Takes a memblock ID and copies the object's first mesh into it, with its
  // counts; baseColour becomes the colour, times colourMultiplier unless that
  // is 0.
  void FromObject(int32_t object, int32_t red, int32_t green, int32_t blue);
  // The same from the "model" folder's name + ".mesh", with the groups read
  // from name + ".vert" (through file 1); positions stay empty.
  void Load(const std::string& name, int32_t object, int32_t red, int32_t green, int32_t blue);
  // Writes name + ".vert" and name + ".mesh" into the write folder.
  void Save(const std::string& name) const;
  // Computes positions and groups from the mesh (exact float equality, in
  // order of first appearance) and paints every vertex baseColour, alpha 0.
  void GroupVertices();

  // The planet painter's operations on the vertex groups (defined with the
  // planets, world/procgen/ModelPaint.cpp). A group is placed and coloured
  // by its first vertex; a group without vertices is passed over.
  //
  // Paints a spot about the centre group (wrapped into the groups): the
  // centre with full strength, every group nearer than the radius (size,
  // times radiusFactor) with a weight falling off with its distance, by
  // paintMode (1 AddColour, 2 BlendColour). With variation 1 each other
  // group draws its own weight and radius. A group at a distance that is
  // not finite (a far or broken vertex) is not painted.
  void PaintSpot(int32_t centre, int32_t red, int32_t green, int32_t blue, float size);
  // Adds the colour times the weight (rounded up) to the group's, each
  // channel held to colourCeiling; the alpha stays. A weight that is not
  // finite paints nothing, here and in BlendColour.
  void AddColour(int32_t group, int32_t red, int32_t green, int32_t blue, float weight);
  // Moves the group's colour toward the colour in HSL by the weight, each
  // channel held to colourCeiling; alpha 0.
  void BlendColour(int32_t group, int32_t red, int32_t green, int32_t blue, float weight);
  // Sets every vertex of the group in the mesh memblock to the colour (the
  // memblock clamps each channel to 0..255).
  void SetGroupColour(int32_t group, int32_t memblock, int32_t red, int32_t green, int32_t blue,
                      int32_t alpha);
  // The group whose first vertex is nearest to the point, among those
  // nearer than 999 (the first of equals); -1 when none. A distance that is
  // not finite is never the nearest.
  int32_t NearestGroup(float x, float y, float z) const;
  // A hidden object without collision, coloured (16, 16, 16, 0), from the
  // mesh memblock under the ID.
  void MakeObject(int32_t object) const;

  int32_t memblock = 0;
  int32_t vertexCount = 0;
  int32_t indexCount = 0;
  int32_t attributeCount = 0;
  int32_t objectId = 0;
  std::vector<Vector3> positions;
  std::vector<std::vector<int32_t>> groups;
  // The planet painter's parameters.
  int32_t paintMode = 0;
  float radiusFactor = 1.0f;
  float strength = 1.0f;
  int32_t baseColour[3] = {0, 0, 0};
  int32_t colourCeiling[3] = {255, 255, 255};
  int32_t spare[3] = {0, 0, 0};
  int32_t colourMultiplier = 0;  // 0: no multiplication
  int32_t variation = 0;
};
