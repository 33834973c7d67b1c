// Collision tree benchmark: random rays cast at a closed model of about
// 20 000 triangles (a sphere of 100 x 100 quads), once through the model's
// collision tree and once through a loop over every triangle.
//
// It prints both times, the time per ray and the ratio, checks that both
// found the same nearest hits, and exits 1 when the tree is less than 20
// times faster or an answer differs. No window is needed.
//
//   collision_bench [rays]      (default 100000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "game/App.h"
#include "scene3d/Collision.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Mesh.h"

void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

namespace {

constexpr int kRings = 100, kSegments = 100;
constexpr float kRadius = 5, kLimit = 20;

// The sphere's triangles as a face list, two per quad.
TYN::Face* MakeSphere(int& count)
{
  auto point = [](int ring, int segment) {
    const float theta = 3.1415927f * float(ring) / kRings;
    const float phi = 2 * 3.1415927f * float(segment) / kSegments;
    return Vector3(kRadius * std::sin(theta) * std::cos(phi), kRadius * std::cos(theta),
                   kRadius * std::sin(theta) * std::sin(phi));
  };
  TYN::Face* head = nullptr;
  count = 0;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const Vector3 a = point(r, s), b = point(r + 1, s), c = point(r, s + 1), d = point(r + 1, s + 1);
      // At the poles one of the two is degenerate and left out.
      if (TYN::Face* f = TYN::NewCollisionFace(count++, a, b, c, head)) head = f;
      if (TYN::Face* f = TYN::NewCollisionFace(count++, c, b, d, head)) head = f;
    }
  }
  return head;
}

struct Ray {
  Vector3 start, segment, dir, inverse;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
  const int rays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

  int triangles = 0;
  TYN::Face* faces = MakeSphere(triangles);
  // The loop reads a list of its own; the tree takes the other.
  TYN::Face* loop = MakeSphere(triangles);
  int kept = 0;
  for (const TYN::Face* f = loop; f; f = f->GetNext()) ++kept;
  TYN::CollisionTree tree(8);
  tree.Build(faces);

  // Rays from a shell around the model towards random points of its box,
  // long enough to pass through it.
  std::mt19937 random(2023);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Ray> casts(static_cast<size_t>(rays));
  for (Ray& ray : casts) {
    Vector3 from(unit(random), unit(random), unit(random));
    from = TYN::UnitVector(from) * (3 * kRadius);
    const Vector3 to(unit(random) * kRadius, unit(random) * kRadius, unit(random) * kRadius);
    ray.start = from;
    ray.segment = (to - from) * 2;
    ray.dir = TYN::UnitVector(ray.segment);
    ray.inverse = Vector3(1 / ray.segment.x, 1 / ray.segment.y, 1 / ray.segment.z);
  }

  std::vector<float> byTree(casts.size(), -1), byLoop(casts.size(), -1);
  CollisionResults results;
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < casts.size(); ++i) {
    const Ray& ray = casts[i];
    results.Reset(1e9f);
    if (tree.RayCast(ray.start, ray.segment, ray.dir, ray.inverse, results))
      byTree[i] = results.GetSlot(0).distance;
  }
  const double treeSeconds = Seconds(start);

  start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < casts.size(); ++i) {
    const Ray& ray = casts[i];
    results.Reset(1e9f);
    int hit = 0;
    for (const TYN::Face* f = loop; f; f = f->GetNext())
      hit |= f->RayCast(ray.start, ray.segment, ray.dir, results);
    if (hit) byLoop[i] = results.GetSlot(0).distance;
  }
  const double loopSeconds = Seconds(start);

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

  const double ratio = loopSeconds / treeSeconds;
  std::printf("%d rays at %d triangles (%d hit)\n", rays, kept, hits);
  std::printf("  collision tree  %9.3f s  %8.3f us per ray\n", treeSeconds, 1e6 * treeSeconds / rays);
  std::printf("  every triangle  %9.3f s  %8.3f us per ray\n", loopSeconds, 1e6 * loopSeconds / rays);
  std::printf("  ratio           %9.1f (at least %.0f)\n", ratio, kLimit);
  if (differing) std::printf("FAILED: %d rays found a different nearest hit\n", differing);
  if (ratio < kLimit) std::printf("FAILED: the tree is less than %.0f times faster\n", kLimit);
  return differing || ratio < kLimit ? 1 : 0;
}
