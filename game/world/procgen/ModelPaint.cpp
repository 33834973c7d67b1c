// The planet painter's colouring of a model's vertex groups.
#include <algorithm>
#include <cmath>

#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/assets/ModelData.h"
#include "game/world/procgen/TextureGenerator.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kPaintAdd = 1;
constexpr int32_t kPaintBlend = 2;
// Groups at this distance or farther are never the nearest.
constexpr float kNearestLimit = 999.0f;

// The position of a group's first vertex in the mesh memblock; false for a
// group without vertices.
bool FirstPosition(const ModelData& data, int32_t group, Vector3& at)
{
  const std::vector<int32_t>& vertices = data.groups[size_t(group)];
  if (vertices.empty()) return false;
  const uint32_t memblock = uint32_t(data.memblock);
  // The first vertex stands for the whole group, in position here and in colour in AddColour() and
  // BlendColour().
  const uint32_t vertex = uint32_t(vertices[0]);
  at = Vector3(TYN::GetMeshMemblockVertexX(memblock, vertex), TYN::GetMeshMemblockVertexY(memblock, vertex),
               TYN::GetMeshMemblockVertexZ(memblock, vertex));
  return true;
}

float Distance(const Vector3& a, const Vector3& b)
{
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return FastSqrt(std::fabs(dx * dx + dy * dy + dz * dz));
}

// Any paintMode other than these two leaves the group as it is.
void Paint(ModelData& data, int32_t group, int32_t red, int32_t green, int32_t blue, float weight)
{
  if (data.paintMode == kPaintAdd) {
    data.AddColour(group, red, green, blue, weight);
  } else if (data.paintMode == kPaintBlend) {
    data.BlendColour(group, red, green, blue, weight);
  }
}

}  // namespace

// Paints the centre group at full weight and each other group by the distance between first
// vertices, fading outward. Nothing is painted when the centre group has no vertices, since there
// is no point to measure from.
void ModelData::PaintSpot(int32_t centre, int32_t red, int32_t green, int32_t blue, float size)
{
  const int32_t count = int32_t(groups.size());
  // Wrapping the centre into no groups would never end.
  if (count == 0) {
    TYN::ReportErrorText("Cannot paint a spot on a model without vertex groups");
    return;
  }
  // The remainder keeps the sign of centre, so a negative one needs the count added: with 10
  // groups, 12 becomes 2 and -3 becomes 7.
  centre %= count;
  if (centre < 0) centre += count;
  Vector3 p;
  if (!FirstPosition(*this, centre, p)) return;
  // Positions are scaled by 10 here and for q below, and the radius is too where they are
  // compared, so size stays in the mesh's own units.
  p = Vector3(p.x * 10.0f, p.y * 10.0f, p.z * 10.0f);
  float w0 = strength;
  // A multiplier of 0 means none is set; it does not turn the paint black.
  if (colourMultiplier != 0) {
    red *= colourMultiplier;
    green *= colourMultiplier;
    blue *= colourMultiplier;
  }
  float radius = radiusFactor == 1.0f ? size : radiusFactor * size;
  for (int32_t k = 0; k < count; ++k) {
    if (k == centre) {
      Paint(*this, k, red, green, blue, w0);
      continue;
    }
    // The drawn weight and radius hold for the groups after, the centre's
    // own too.
    if (variation == 1) {
      // These draws replace strength and radiusFactor rather than scale them. They come before the
      // tests for empty and distant groups, so the number of draws depends only on the group count
      // and a seed gives the same sequence whichever groups are reached.
      w0 = float(TYN::RandomRange(98, 102)) * 0.01f;
      radius = float(TYN::RandomRange(14, 16)) * 0.1f * size;
    }
    Vector3 q;
    if (!FirstPosition(*this, k, q)) continue;
    const float d = Distance(p, Vector3(q.x * 10.0f, q.y * 10.0f, q.z * 10.0f));
    // A far vertex's square overflows, and the root of infinity is -inf:
    // such a group is outside the spot.
    if (!std::isfinite(d)) continue;
    // The weight falls in a straight line from w0 at the centre to w0 - 1 at the rim. With w0 1,
    // radius 0.5 and a group 0.125 away, d is 1.25 and the weight is 1 - 1.25 / 5 = 0.75. As d is
    // not negative, a radius of 0 fails the test and is never divided by.
    if (radius * 10.0f > d) Paint(*this, k, red, green, blue, w0 - d / (radius * 10.0f));
  }
}

void ModelData::AddColour(int32_t group, int32_t red, int32_t green, int32_t blue, float weight)
{
  const std::vector<int32_t>& vertices = groups[size_t(group)];
  if (vertices.empty() || !std::isfinite(weight)) return;
  const uint32_t id = uint32_t(memblock);
  const uint32_t first = uint32_t(vertices[0]);
  // The share of paint is rounded up, then the sum is capped: red 50 at weight 0.25 adds 13, so
  // 120 becomes 133 and a ceiling of 128 holds it at 128.
  const int32_t added[3] = {TYN::GetMeshMemblockVertexRed(id, first) + TYN::Ceil(float(red) * weight),
                            TYN::GetMeshMemblockVertexGreen(id, first) + TYN::Ceil(float(green) * weight),
                            TYN::GetMeshMemblockVertexBlue(id, first) + TYN::Ceil(float(blue) * weight)};
  SetGroupColour(group, memblock, std::min(colourCeiling[0], added[0]), std::min(colourCeiling[1], added[1]),
                 std::min(colourCeiling[2], added[2]), TYN::GetMeshMemblockVertexAlpha(id, first));
}

// Mixes in hue, saturation and lightness: weight is the paint's share, and the group's present
// colour keeps the rest.
void ModelData::BlendColour(int32_t group, int32_t red, int32_t green, int32_t blue, float weight)
{
  const std::vector<int32_t>& vertices = groups[size_t(group)];
  if (vertices.empty() || !std::isfinite(weight)) return;
  const uint32_t id = uint32_t(memblock);
  const uint32_t first = uint32_t(vertices[0]);
  double a[3], p[3];
  RgbToHsl(TYN::GetMeshMemblockVertexRed(id, first), TYN::GetMeshMemblockVertexGreen(id, first),
           TYN::GetMeshMemblockVertexBlue(id, first), a[0], a[1], a[2]);
  RgbToHsl(red, green, blue, p[0], p[1], p[2]);
  const double w = weight;
  const double highest[3] = {360.0, 1.0, 1.0};
  double hsl[3];
  // Weights can lie outside 0 to 1, so the mix is clamped: at weight 1.02, paint 1 over 0.5 gives
  // 1.02 - 0.01 = 1.01, held at 1.
  for (int c = 0; c < 3; ++c) hsl[c] = std::clamp(w * p[c] + (1.0 - w) * a[c], 0.0, highest[c]);
  int32_t rgb[3];
  HslToRgb(hsl[0], hsl[1], hsl[2], rgb[0], rgb[1], rgb[2]);
  SetGroupColour(group, memblock, std::min(colourCeiling[0], rgb[0]), std::min(colourCeiling[1], rgb[1]),
                 std::min(colourCeiling[2], rgb[2]), 0);
}

void ModelData::SetGroupColour(int32_t group, int32_t mesh, int32_t red, int32_t green, int32_t blue,
                               int32_t alpha)
{
  // Every vertex of the group gets the same colour, which is why reading the first one back is
  // enough for the next layer.
  for (int32_t vertex : groups[size_t(group)]) {
    TYN::SetMeshMemblockVertexColor(uint32_t(mesh), uint32_t(vertex), red, green, blue, alpha);
  }
}

// Answers -1 when no group with vertices lies within the limit. Distances here are in mesh units,
// without the factor 10 of PaintSpot().
int32_t ModelData::NearestGroup(float x, float y, float z) const
{
  int32_t nearest = -1;
  float best = kNearestLimit;
  for (int32_t k = 0; k < int32_t(groups.size()); ++k) {
    Vector3 at;
    if (!FirstPosition(*this, k, at)) continue;
    const float d = Distance(at, Vector3(x, y, z));
    // The strict comparison lets the lowest index win when two groups are equally near.
    if (std::isfinite(d) && d < best) {
      best = d;
      nearest = k;
    }
  }
  return nearest;
}

void ModelData::MakeObject(int32_t object) const
{
  const uint32_t id = uint32_t(object);
  TYN::CreateObjectFromMeshMemblock(id, uint32_t(memblock));
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectColor(id, 16, 16, 16, 0);
  // The object starts hidden, so the caller has to show it.
  TYN::SetObjectVisible(id, 0);
}
