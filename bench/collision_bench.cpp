// Collision tree benchmark: random rays cast at an object of about 20 000
// triangles (a sphere of 100 x 100 quads), once through the ray-cast command,
// which queries the object's collision tree, and once through a loop over
// every triangle. The rays are cast in ten batches, each batch by the two
// sides in turns (the order turning each batch), so that a busy machine
// slows them alike.
//
// It prints each side's median time of a batch, the time per ray and the
// ratio of the medians, checks that both found the same nearest hits, and
// exits 1 when the tree is less than 20 times faster or an answer differs.
// No window is needed: the mesh's buffers go to GL calls that do nothing.
//
//   collision_bench [rays]      (default 100000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Turns.h"
#include "core/face/App.h"
#include "render/GLFunctions.h"
#include "scene3d/Collision.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectCasts.h"

App g_App;
void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

namespace {

constexpr int kRings = 100, kSegments = 100;
constexpr float kRadius = 5, kLimit = 20;
constexpr int kBatches = 10;
constexpr unsigned int kObjectID = 1;

void APIENTRY NoGenBuffers(GLsizei n, GLuint* names)
{
  for (GLsizei i = 0; i < n; ++i) names[i] = 1;
}
void APIENTRY NoBindBuffer(GLenum, GLuint) {}
void APIENTRY NoBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
void APIENTRY NoDeleteBuffers(GLsizei, const GLuint*) {}

// A sphere mesh: a grid of rings and segments, two triangles per quad.
void FillSphere(cMesh& mesh)
{
  std::vector<float> positions;
  for (int r = 0; r <= kRings; ++r) {
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 3.1415927f * float(r) / kRings;
      const float phi = 2 * 3.1415927f * float(s) / kSegments;
      positions.insert(positions.end(), {kRadius * std::sin(theta) * std::cos(phi), kRadius * std::cos(theta),
                                         kRadius * std::sin(theta) * std::sin(phi)});
    }
  }
  std::vector<uint32_t> indices;
  auto vertex = [](int r, int s) { return uint32_t(r * (kSegments + 1) + s); };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      indices.insert(indices.end(), {vertex(r, s), vertex(r + 1, s), vertex(r, s + 1)});
      indices.insert(indices.end(), {vertex(r, s + 1), vertex(r + 1, s), vertex(r + 1, s + 1)});
    }
  }
  mesh.BeginVertexData(uint32_t(positions.size() / 3));
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions.data());
  mesh.SetIndices(indices.data(), uint32_t(indices.size()));
  mesh.ProcessVertexData(false);
}

struct Ray {
  Vector3 start, end, segment, dir;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
  const int asked = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int batches = std::min(asked, kBatches), batch = asked / batches, rays = batch * batches;
  gl.GenBuffers = NoGenBuffers;
  gl.BindBuffer = NoBindBuffer;
  gl.BufferData = NoBufferData;
  gl.DeleteBuffers = NoDeleteBuffers;

  // The object and its collision tree, and the same triangles as a list for
  // the loop (the object at the origin, unturned: its frame is the world's).
  TYN::cObject3D* object = new TYN::cObject3D();
  object->SetID(kObjectID);
  cMesh* mesh = new cMesh(object);
  FillSphere(*mesh);
  TYN::Face* loop = mesh->GetCollisionFaces(nullptr);
  object->SetMeshes(1, &mesh);
  TYN::g_Objects3D.AddItem(object, kObjectID);
  int triangles = 0;
  for (const TYN::Face* f = loop; f; f = f->GetNext()) ++triangles;

  // Rays from a shell around the object towards random points of its box,
  // long enough to pass through it.
  std::mt19937 random(2023);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Ray> casts(static_cast<size_t>(rays));
  for (Ray& ray : casts) {
    const Vector3 from = TYN::UnitVector(Vector3(unit(random), unit(random), unit(random))) * (3 * kRadius);
    const Vector3 to(unit(random) * kRadius, unit(random) * kRadius, unit(random) * kRadius);
    ray.start = from;
    ray.end = from + (to - from) * 2;
    // The segment as the command forms it from the two points.
    ray.segment = ray.end - ray.start;
    ray.dir = TYN::UnitVector(ray.segment);
  }

  CollisionResults& results = TYN::g_CollisionResults;
  std::vector<float> byTree(casts.size(), -1), byLoop(casts.size(), -1);
  const auto tree = [&](int round) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = size_t(round * batch); i < size_t((round + 1) * batch); ++i) {
      const Ray& r = casts[i];
      if (TYN::ObjectRayCast(kObjectID, r.start.x, r.start.y, r.start.z, r.end.x, r.end.y, r.end.z)) {
        byTree[i] = results.GetSlot(0).distance;
      }
    }
    return Seconds(start);
  };
  const auto everyTriangle = [&](int round) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = size_t(round * batch); i < size_t((round + 1) * batch); ++i) {
      const Ray& r = casts[i];
      results.Reset(1e9f);
      int hit = 0;
      for (const TYN::Face* f = loop; f; f = f->GetNext())
        hit |= f->RayCast(r.start, r.segment, r.dir, results);
      if (hit) byLoop[i] = results.GetSlot(0).distance;
    }
    return Seconds(start);
  };
  const std::vector<double> medians = bench::MediansInTurns(batches, {tree, everyTriangle});
  const double treeSeconds = medians[0], loopSeconds = medians[1];

  int hits = 0, differing = 0;
  for (size_t i = 0; i < casts.size(); ++i) {
    if (byLoop[i] >= 0) ++hits;
    if (byTree[i] != byLoop[i]) ++differing;
  }
  while (loop) {
    TYN::Face* next = loop->GetNext();
    delete loop;
    loop = next;
  }
  TYN::DeleteObject(kObjectID);

  const double ratio = loopSeconds / treeSeconds;
  std::printf("%d rays at an object of %d triangles (%d hit), in %d batches of %d; medians of a batch:\n",
              rays, triangles, hits, batches, batch);
  std::printf("  collision tree  %9.3f s  %8.3f us per ray\n", treeSeconds, 1e6 * treeSeconds / batch);
  std::printf("  every triangle  %9.3f s  %8.3f us per ray\n", loopSeconds, 1e6 * loopSeconds / batch);
  std::printf("  ratio           %9.1f (at least %.0f)\n", ratio, kLimit);
  if (differing) std::printf("FAILED: %d rays found a different nearest hit\n", differing);
  if (ratio < kLimit) std::printf("FAILED: the tree is less than %.0f times faster\n", kLimit);
  return differing || ratio < kLimit ? 1 : 0;
}
