// The seven models the content tool writes into the content folder, read
// byte by byte as mesh memblocks: layout, slot, extent and facing, closed
// hulls wound outward without degenerate triangles, the gun mounts and
// exhausts on the hulls, the sphere's vertex
// groups, poles, seam and texture coordinates, the station's symmetry and
// docking opening; then each made into an engine object and ray-cast from
// outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/io/Memblock.h"
#include "core/base/MathTypes.h"
#include "scene3d/ObjectCasts.h"
#include "scene3d/Object3D.h"
#include "support/TestEngine.h"
#include "tools/ContentFixture.h"

namespace {

typedef std::vector<unsigned char> Bytes;

struct Point {
  float x, y, z;
};

// One model as the game's tables know it.
struct ModelCase {
  const char* name;
  uint32_t slot;
  float minExtent, maxExtent;  // largest of the three box sides
  bool colour;                 // carries the unsigned-byte "color" attribute
  std::vector<Point> guns;     // muzzles (model space)
  std::vector<Point> exhausts;
};

const std::vector<ModelCase>& Models()
{
  static const std::vector<ModelCase> models = {
      {"shuttle",
       90000,
       4.2f,
       4.5f,
       true,
       {{0, -0.4417078f, 2.423215f}},
       {{-0.3570717f, -0.1216178f, -1.683723f}, {0.3570717f, -0.1216178f, -1.683723f}}},
      {"fighter",
       90000,
       2.0f,
       2.2f,
       true,
       {{0, -0.1284024f, 1.232115f},
        {-0.506046f, -0.1156316f, 0.6376773f},
        {0.506046f, -0.1156316f, 0.6376773f}},
       {{-0.2150698f, 0.1145373f, -0.7401074f}, {0.2150698f, 0.1145373f, -0.7401074f}}},
      {"cruiser",
       100000,
       4.8f,
       5.0f,
       true,
       {{0, -0.003568917f, 2.938893f},
        {-0.6772813f, 0.0009337199f, 1.976513f},
        {0.6772813f, 0.0009337199f, 1.976513f}},
       {{0.01440102f, 0.009160191f, -1.833943f}}},
      {"asteroid", 50000, 0.999f, 1.001f, false, {}, {}},
      {"sphere", 200000, 1.999f, 2.001f, true, {}, {}},
      {"station", 97656, 0.999f, 1.001f, false, {}, {}},
      {"gate", 40000, 0.9f, 1.1f, true, {}, {}},
  };
  return models;
}

bool IsShip(const ModelCase& m) { return !m.guns.empty(); }

std::string ModelPath(const char* name)
{
  return std::string(ORVANE_CONTENT_DIR) + "/model/" + name + ".mesh";
}

Bytes ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Word(const Bytes& b, size_t at)
{
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

float Float(const Bytes& b, size_t at)
{
  const uint32_t bits = Word(b, at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A mesh memblock taken apart by its own rules: header, descriptors,
// interleaved vertices, 32-bit indices.
struct Mesh {
  struct Attribute {
    std::string name;
    int type = 0, components = 0, normalise = 0, offset = 0;
  };
  uint32_t vertices = 0, indexCount = 0, stride = 0, size = 0;
  std::vector<Attribute> attributes;
  std::vector<Vector3> positions, normals;
  std::vector<float> us, vs;
  std::vector<uint32_t> colours;  // four bytes, the first the lowest
  std::vector<uint32_t> indices;
  std::string fault;  // why the layout is wrong, empty when it is right

  const Attribute* Find(const std::string& name) const
  {
    for (const Attribute& a : attributes)
      if (a.name == name) return &a;
    return nullptr;
  }
};

Mesh Parse(const Bytes& b)
{
  Mesh m;
  m.size = uint32_t(b.size());
  if (b.size() < 24) {
    m.fault = "shorter than the header";
    return m;
  }
  m.vertices = Word(b, 0);
  m.indexCount = Word(b, 4);
  const uint32_t count = Word(b, 8);
  size_t at = 24;
  for (uint32_t k = 0; k < count; ++k) {
    if (at + 4 > b.size()) {
      m.fault = "descriptors run past the end";
      return m;
    }
    Mesh::Attribute a;
    a.type = b[at], a.components = b[at + 1], a.normalise = b[at + 2];
    const int field = b[at + 3];
    if (field % 4 || at + 4 + field > b.size()) {
      m.fault = "bad name field";
      return m;
    }
    a.name.assign(reinterpret_cast<const char*>(&b[at + 4]),
                  strnlen(reinterpret_cast<const char*>(&b[at + 4]), field));
    if (int(a.name.size()) >= field) m.fault = "name without its zero";
    a.offset = int(m.stride);
    m.stride += a.type == 0 ? 4 * a.components : 4;
    m.attributes.push_back(a);
    at += 4 + field;
  }
  if (Word(b, 12) != m.stride) m.fault = "vertex size in the header";
  if (Word(b, 16) != at) m.fault = "vertex offset in the header";
  const size_t indexStart = at + size_t(m.stride) * m.vertices;
  if (Word(b, 20) != (m.indexCount ? indexStart : 0)) m.fault = "index offset in the header";
  if (indexStart + 4 * size_t(m.indexCount) != b.size()) {
    m.fault = "size is not the sum of its parts";
    return m;
  }
  const Mesh::Attribute* p = m.Find("position");
  const Mesh::Attribute* n = m.Find("normal");
  const Mesh::Attribute* t = m.Find("uv");
  const Mesh::Attribute* c = m.Find("color");
  for (uint32_t v = 0; v < m.vertices; ++v) {
    const size_t base = at + size_t(v) * m.stride;
    if (p)
      m.positions.emplace_back(Float(b, base + p->offset), Float(b, base + p->offset + 4),
                               Float(b, base + p->offset + 8));
    if (n)
      m.normals.emplace_back(Float(b, base + n->offset), Float(b, base + n->offset + 4),
                             Float(b, base + n->offset + 8));
    if (t) {
      m.us.push_back(Float(b, base + t->offset));
      m.vs.push_back(Float(b, base + t->offset + 4));
    }
    if (c) m.colours.push_back(Word(b, base + c->offset));
  }
  for (uint32_t i = 0; i < m.indexCount; ++i) m.indices.push_back(Word(b, indexStart + 4 * i));
  return m;
}

Mesh Load(const char* name) { return Parse(ReadFile(ModelPath(name))); }

typedef std::tuple<float, float, float> Key;
Key KeyOf(const Vector3& v) { return Key(v.x, v.y, v.z); }

// The engine's outward normal of a triangle: (b - a) x (c - a) in its
// left-handed cross product.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
  Vector3 n;
  n.Cross(b - a, c - a);
  return n;
}

float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

// The distance from a point to a triangle.
float PointTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
  Vector3 n = FaceNormal(a, b, c);
  const float length = n.Length();
  if (length <= 0) return 1e9f;
  n = n / length;
  const float plane = n.Dot(p - a);
  const Vector3 q = p - n * plane;
  // Inside all three edges: the distance to the plane.
  const Vector3* corners[3] = {&a, &b, &c};
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    Vector3 g;
    g.Cross(n, *corners[(k + 1) % 3] - *corners[k]);
    if (g.Dot(q - *corners[k]) < 0) inside = false;
  }
  if (inside) return std::fabs(plane);
  float best = 1e9f;
  for (int k = 0; k < 3; ++k) {
    const Vector3& s = *corners[k];
    const Vector3 e = *corners[(k + 1) % 3] - s;
    float t = e.Dot(p - s) / e.Dot(e);
    t = std::max(0.0f, std::min(1.0f, t));
    best = std::min(best, Distance(p, s + e * t));
  }
  return best;
}

// --------------------------------------------------------------- data

TEST(ContentModels, EachIsAMeshMemblockWithinItsSlot)
{
  for (const ModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    const Mesh m = Load(c.name);
    ASSERT_EQ("", m.fault);
    EXPECT_LE(m.size, c.slot);
    EXPECT_GT(m.vertices, 3u);
    EXPECT_GT(m.indexCount, 0u);
    EXPECT_EQ(0u, m.indexCount % 3);
    // "position", "normal" and "uv" as floats, "color" as four normalised
    // bytes where the model's shader reads it.
    const std::vector<std::tuple<std::string, int, int>> wanted = {
        {"position", 0, 3}, {"normal", 0, 3}, {"uv", 0, 2}, {"color", 1, 4}};
    for (const auto& w : wanted) {
      const Mesh::Attribute* a = m.Find(std::get<0>(w));
      if (std::get<0>(w) == "color" && !c.colour) {
        EXPECT_EQ(nullptr, a);
        continue;
      }
      ASSERT_NE(nullptr, a) << std::get<0>(w);
      EXPECT_EQ(std::get<1>(w), a->type);
      EXPECT_EQ(std::get<2>(w), a->components);
      EXPECT_EQ(std::get<1>(w), a->normalise);
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices);
    for (size_t v = 0; v < m.normals.size(); ++v) EXPECT_NEAR(1.0f, m.normals[v].Length(), 1e-3f);
  }
}

TEST(ContentModels, HullsAreClosedFaceOutwardAndHaveNoDegenerateTriangle)
{
  for (const ModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    const Mesh m = Load(c.name);
    ASSERT_EQ("", m.fault);
    // Welded by position, every directed edge is met once by the same edge
    // the other way: closed parts, consistently wound.
    std::map<std::pair<Key, Key>, int> edges;
    double volume = 0;
    size_t facingNormals = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vector3& a = m.positions[m.indices[t]];
      const Vector3& b = m.positions[m.indices[t + 1]];
      const Vector3& cc = m.positions[m.indices[t + 2]];
      // The engine leaves out faces with an edge from the first corner under
      // 0.001 or a cross product under 1e-6: such faces are never hit.
      EXPECT_GE(Distance(a, b), 0.001f);
      EXPECT_GE(Distance(a, cc), 0.001f);
      EXPECT_GE(Distance(b, cc), 0.001f);
      const Vector3 n = FaceNormal(a, b, cc);
      EXPECT_GE(n.Length(), 1e-6f);
      Vector3 bc;
      bc.Cross(b, cc);
      volume += a.Dot(bc);
      // The stored normals agree with the winding.
      if (n.Dot(m.normals[m.indices[t]]) > 0) ++facingNormals;
      const Key k[3] = {KeyOf(a), KeyOf(b), KeyOf(cc)};
      for (int e = 0; e < 3; ++e) ++edges[{k[e], k[(e + 1) % 3]}];
    }
    size_t unmatched = 0;
    for (const auto& e : edges) {
      auto back = edges.find({e.first.second, e.first.first});
      if (e.second != 1 || back == edges.end() || back->second != 1) ++unmatched;
    }
    EXPECT_EQ(0u, unmatched);
    EXPECT_GT(volume, 0) << "wound inward";
    EXPECT_EQ(m.indices.size() / 3, facingNormals);
  }
}

TEST(ContentModels, ExtentsFacingAndPivot)
{
  for (const ModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    const Mesh m = Load(c.name);
    ASSERT_EQ("", m.fault);
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Vector3& p : m.positions) {
      lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const Vector3 size = hi - lo;
    const float extent = std::max(size.x, std::max(size.y, size.z));
    EXPECT_GE(extent, c.minExtent);
    EXPECT_LE(extent, c.maxExtent);
    // The collision sphere is centred on the pivot: the box's middle is near.
    EXPECT_LT(((lo + hi) * 0.5f).Length(), 0.15f * extent);
    if (IsShip(c)) {
      // Long along Z, its nose gun the foremost point, flatter than wide.
      EXPECT_EQ(extent, size.z);
      EXPECT_NEAR(c.guns[0].z, hi.z, 0.01f);
      EXPECT_LT(size.y, size.x);
    }
  }
}

TEST(ContentModels, GunsAndExhaustsSitOnTheHull)
{
  for (const ModelCase& c : Models()) {
    if (!IsShip(c)) continue;
    SCOPED_TRACE(c.name);
    const Mesh m = Load(c.name);
    ASSERT_EQ("", m.fault);
    // Each point lies on a face that looks its way: forward at a muzzle,
    // backward at a nozzle's exit.
    auto nearest = [&](const Point& q, Vector3& normal) {
      const Vector3 p(q.x, q.y, q.z);
      float best = 1e9f;
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
                      &cc = m.positions[m.indices[t + 2]];
        const float d = PointTriangle(p, a, b, cc);
        if (d < best) {
          best = d;
          normal = FaceNormal(a, b, cc);
          normal = normal / normal.Length();
        }
      }
      return best;
    };
    for (const Point& g : c.guns) {
      Vector3 n;
      EXPECT_LT(nearest(g, n), 0.005f) << "gun at " << g.x << ", " << g.y << ", " << g.z;
      EXPECT_GT(n.z, 0.9f);
    }
    for (const Point& e : c.exhausts) {
      Vector3 n;
      EXPECT_LT(nearest(e, n), 0.005f) << "exhaust at " << e.x << ", " << e.y << ", " << e.z;
      EXPECT_LT(n.z, -0.9f);
    }
  }
}

TEST(ContentModels, SphereGroupsPolesSeamAndTextureCoordinates)
{
  const Mesh m = Load("sphere");
  ASSERT_EQ("", m.fault);
  // Vertex groups as the planet painter forms them: by exact position, in
  // order of first appearance.
  std::map<Key, size_t> group;
  std::vector<Key> order;
  for (const Vector3& p : m.positions) {
    if (group.emplace(KeyOf(p), order.size()).second) order.push_back(KeyOf(p));
  }
  const Key top(0.0f, 1.0f, 0.0f), bottom(0.0f, -1.0f, 0.0f);
  ASSERT_TRUE(group.count(top));
  ASSERT_TRUE(group.count(bottom));
  // The band painter skips the last group: a pole's, the last vertex's.
  EXPECT_EQ(bottom, order.back());
  EXPECT_EQ(bottom, KeyOf(m.positions.back()));
  std::set<float> ringHeights;
  for (size_t v = 0; v < m.positions.size(); ++v) {
    const Vector3& p = m.positions[v];
    SCOPED_TRACE(v);
    EXPECT_NEAR(1.0f, p.Length(), 1e-5f);
    // Normals point out along the position.
    EXPECT_NEAR(1.0f, p.Dot(m.normals[v]), 1e-4f);
    ASSERT_GE(m.us[v], 0.0f);
    ASSERT_LE(m.us[v], 1.0f);
    ASSERT_GE(m.vs[v], 0.0f);
    ASSERT_LE(m.vs[v], 1.0f);
    // v from the top pole (0) to the bottom pole (1) by latitude; u once
    // round the Y axis, the seam's copies at 0 and 1.
    EXPECT_NEAR(std::acos(std::max(-1.0f, std::min(1.0f, p.y))) / 3.14159265f, m.vs[v], 1e-4f);
    const bool pole = std::fabs(p.y) == 1.0f;
    if (pole) {
      EXPECT_EQ(0.0f, p.x);
      EXPECT_EQ(0.0f, p.z);
      EXPECT_FALSE(std::signbit(p.x) || std::signbit(p.z));
      continue;
    }
    float u = std::atan2(p.x, p.z) / 6.2831853f;
    if (u < 0) u += 1;
    if (m.us[v] > 0.999f && u < 0.001f) u = 1;
    EXPECT_NEAR(u, m.us[v], 1e-4f);
    ringHeights.insert(p.y);
  }
  // Seam copies share their position bit for bit (u 0 and u 1).
  size_t seam = 0;
  for (size_t a = 0; a < m.positions.size(); ++a) {
    if (m.us[a] != 0.0f || std::fabs(m.positions[a].y) == 1.0f) continue;
    for (size_t b = 0; b < m.positions.size(); ++b) {
      if (m.us[b] == 1.0f && std::memcmp(&m.positions[a], &m.positions[b], sizeof(Vector3)) == 0) ++seam;
    }
  }
  EXPECT_EQ(ringHeights.size(), seam);
  // A latitude band 0.05 high anywhere holds a ring.
  float previous = -1, gap = 0;
  for (float y : ringHeights) {
    gap = std::max(gap, y - previous);
    previous = y;
  }
  gap = std::max(gap, 1 - previous);
  EXPECT_LT(gap, 0.05f);
}

TEST(ContentModels, StationIsSymmetricAboutZWithItsOpeningAtTheFront)
{
  const Mesh m = Load("station");
  ASSERT_EQ("", m.fault);
  // Turned half a turn about Z, or mirrored across X, the hull is the same.
  auto near = [&](const Vector3& q) {
    for (const Vector3& p : m.positions)
      if (Distance(p, q) < 1e-5f) return true;
    return false;
  };
  for (size_t v = 0; v < m.positions.size(); v += 7) {
    const Vector3& p = m.positions[v];
    EXPECT_TRUE(near(Vector3(-p.x, -p.y, p.z))) << v;
    EXPECT_TRUE(near(Vector3(-p.x, p.y, p.z))) << v;
  }
  // The front face looks along +Z and lies within reach of the sign's
  // light: 260 out, range 300, at the game's scale of 500.
  const Vector3 light(0, 0, 260.0f / 500), reach(0, 0, 300.0f / 500);
  size_t front = 0;
  for (size_t v = 0; v < m.positions.size(); ++v) {
    if (m.normals[v].z > 0.99f && m.positions[v].z > 0.3f) {
      ++front;
      EXPECT_LT(Distance(m.positions[v], light), reach.z);
    }
  }
  EXPECT_GT(front, 40u);
}

// ------------------------------------------------------- engine objects

class ContentModelObjects : public tyn_test::ContentEngineTest<64, 64> {
 protected:
  void TearDown() override
  {
    TYN::DeleteObject(kObject);
    TYN::DeleteMemblock(kMemblock);
    ContentEngineTest::TearDown();
  }

  // The model made into an object from its memblock, with collision on;
  // no report on the way.
  void Make(const ModelCase& c)
  {
    TYN::DeleteObject(kObject);
    TYN::CreateMemblockFromFile(kMemblock, ("raw:" + ModelPath(c.name)).c_str());
    TYN::CreateObjectFromMeshMemblock(kObject, kMemblock);
    TYN::DeleteMemblock(kMemblock);
    TYN::SetObjectCollisionMode(kObject, 1);
    EXPECT_EQ(std::vector<std::string>(), tyn_test::TakeReports());
  }

  static const unsigned int kObject = 7001, kMemblock = 7001;
};

TEST_F(ContentModelObjects, RaysFromOutsideHitTheSurface)
{
  for (const ModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    Make(c);
    const float lo[3] = {TYN::GetObjectSizeMinX(kObject), TYN::GetObjectSizeMinY(kObject),
                         TYN::GetObjectSizeMinZ(kObject)};
    const float hi[3] = {TYN::GetObjectSizeMaxX(kObject), TYN::GetObjectSizeMaxY(kObject),
                         TYN::GetObjectSizeMaxZ(kObject)};
    const float far = 3 * std::max(hi[0] - lo[0], std::max(hi[1] - lo[1], hi[2] - lo[2]));
    // Aimed at the middle, or at the band of the gate (whose middle is open).
    const bool ring = std::string(c.name) == "gate";
    const Vector3 target = ring ? Vector3(0.45f, 0, 0) : Vector3(0, 0, 0);
    const Vector3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& d : directions) {
      if (ring && d.x != 0) continue;
      const Vector3 from = target + d * far;
      ASSERT_EQ(1u, TYN::ObjectRayCast(kObject, from.x, from.y, from.z, target.x, target.y, target.z))
          << "from " << d.x << ", " << d.y << ", " << d.z;
      const float hit[3] = {TYN::GetObjectRayCastX(0), TYN::GetObjectRayCastY(0), TYN::GetObjectRayCastZ(0)};
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(hit[k], lo[k] - 1e-3f);
        EXPECT_LE(hit[k], hi[k] + 1e-3f);
      }
    }
  }
}

TEST_F(ContentModelObjects, StationRayAlongItsAxisEntersTheOpening)
{
  const ModelCase& station = Models()[5];
  ASSERT_STREQ("station", station.name);
  Make(station);
  // Straight in along the spin axis: past the front face into the bay.
  ASSERT_EQ(1u, TYN::ObjectRayCast(kObject, 0, 0, 2, 0, 0, 0));
  EXPECT_LT(TYN::GetObjectRayCastZ(0), 0.3f);
  EXPECT_GT(TYN::GetObjectRayCastZ(0), 0.0f);
  // Beside the opening the front face stops the ray.
  ASSERT_EQ(1u, TYN::ObjectRayCast(kObject, 0.2f, 0.2f, 2, 0.2f, 0.2f, 0));
  EXPECT_NEAR(0.4f, TYN::GetObjectRayCastZ(0), 1e-3f);
}

}  // namespace
