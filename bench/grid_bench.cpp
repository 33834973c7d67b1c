// Spatial grid benchmark: 200 objects, 20 of them asteroids of 1100 m, the
// rest ships of 10 to 60 m flying through a cube of 12 sectors a side,
// registered in the grid every frame for 600 frames and pruned after each
// frame, as the playing frame does.
//
// It prints the median, mean and longest frame, the sectors and pairs of the
// last frame, checks every few frames that each sector is found where a
// search of the key list from its front finds it, and exits 1 when a lookup
// differs or the median frame takes 1 ms or more. No window is needed: the
// objects are engine objects without meshes.
//
//   grid_bench [frames]      (default 600)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/face/App.h"
#include "game/app/Game.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Objects.h"

App g_App;

namespace {

constexpr int kObjects = 200, kAsteroids = 20;
constexpr float kSide = 12000;  // the cube's side, 12 sectors
constexpr uint32_t kFirstObject = 1;

double Seconds()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The first key equal to the key, searched from the front.
int32_t SearchKeys(const SpatialGrid& grid, const PositionKey& key)
{
  for (size_t i = 0; i < grid.keys.size(); ++i)
    if (grid.keys[i].x == key.x && grid.keys[i].y == key.y && grid.keys[i].z == key.z) return int32_t(i);
  return -1;
}

// Every key, and keys around them that may be missing.
bool LookupsAgree(const SpatialGrid& grid)
{
  for (const PositionKey& key : grid.keys) {
    for (double d : {0.0, 1.0, -1.0, 0.5}) {
      const PositionKey probe = {key.x + d, key.y, key.z - d};
      if (grid.FindCell(probe.x, probe.y, probe.z) != SearchKeys(grid, probe)) return false;
    }
  }
  return true;
}

void Place(SpaceObject& object, const Vector3& at)
{
  object.position.x = TwoPartScalar(at.x);
  object.position.y = TwoPartScalar(at.y);
  object.position.z = TwoPartScalar(at.z);
  TYN::SetObjectPosition(object.objectId, at.x, at.y, at.z);
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  std::mt19937 random(42);
  std::uniform_real_distribution<float> inCube(0, kSide), velocity(-20, 20), shipSize(10, 60);
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  std::vector<Vector3> at(kObjects), step(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    SpaceObject object;
    object.objectId = kFirstObject + uint32_t(i);
    TYN::cObject3D* engineObject = new TYN::cObject3D();
    engineObject->SetID(object.objectId);
    TYN::g_Objects3D.AddItem(engineObject, object.objectId);
    if (i < kAsteroids) {
      object.kind = kKindAsteroid;
      object.radius = 1100;
    } else {
      object.kind = kKindFighter;
      object.isShip = true;
      object.acceleration = 2;
      object.radius = shipSize(random);
      step[i] = Vector3(velocity(random), velocity(random), velocity(random));
    }
    at[i] = Vector3(inCube(random), inCube(random), inCube(random));
    Place(object, at[i]);
    objects.push_back(object);
  }

  SpatialGrid& grid = g_SpaceState.grid;
  std::vector<double> times;
  size_t pairs = 0;
  bool agree = true;
  uint8_t parity = 0;
  for (int frame = 0; frame < frames; ++frame) {
    // The ships fly on, turning back at the cube's faces.
    for (int i = kAsteroids; i < kObjects; ++i) {
      float* p[] = {&at[i].x, &at[i].y, &at[i].z};
      float* v[] = {&step[i].x, &step[i].y, &step[i].z};
      for (int a = 0; a < 3; ++a) {
        *p[a] += *v[a];
        if (*p[a] < 0 || *p[a] > kSide) *v[a] = -*v[a];
      }
      Place(objects[i], at[i]);
    }
    const double start = Seconds();
    grid.pairs.clear();  // as the collisions take them each frame
    for (int i = 0; i < kObjects; ++i) grid.Insert(i, parity);
    pairs = grid.pairs.size();
    grid.Prune(parity);
    times.push_back(Seconds() - start);
    parity ^= 1;
    if (frame % 50 == 0) agree = agree && LookupsAgree(grid);
  }
  agree = agree && LookupsAgree(grid);

  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2] * 1000;
  double mean = 0;
  for (double t : times) mean += t;
  mean = mean / double(times.size()) * 1000;
  std::printf("%d objects (%d asteroids of 1100), %d frames\n", kObjects, kAsteroids, frames);
  std::printf("frame: median %.4f ms, mean %.4f ms, longest %.4f ms\n", median, mean, sorted.back() * 1000);
  std::printf("last frame: %zu sectors, %zu pairs\n", grid.keys.size(), pairs);
  std::printf("lookups %s a search of the key list\n", agree ? "agree with" : "DIFFER from");
  const bool ok = agree && median < 1.0;
  if (median >= 1.0) std::printf("FAIL: the median frame is not under 1 ms\n");
  return ok ? 0 : 1;
}
