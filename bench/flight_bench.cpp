// Flight benchmark: 200 ships with their exhausts, the player's among them,
// through the game's entity pass (placement, flight, throttle and exhaust,
// the grid and the radar) and the flashes' update, frame after frame, with
// nothing drawn: the game's own time per frame.
//
// It prints the median, mean and worst frame times and the allocations made
// once the lists stopped growing. Exits 1 when the median passes 2 ms or the
// measured frames allocate more than the engine does for the flash objects
// they make.
//
//   flight_bench [frames]      (default 600)
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "BenchSupport.h"
#include "CountingNew.h"
#include "GameBench.h"
#include "core/face/App.h"
#include "core/face/Memblocks.h"
#include "core/face/Sound.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/audio/Sound.h"
#include "game/combat/CombatState.h"
#include "game/combat/Flashes.h"
#include "game/objects/Grid.h"
#include "game/objects/Spawning.h"
#include "scene3d/face/Objects.h"

App g_App;

namespace {

constexpr int kShips = 200;
constexpr int kWarmUp = 60;
constexpr double kLimitSeconds = 0.002;

// The player's fighter first, then ships of every class spread over a
// cube of 2000 around it, turned every way, at throttles from 50 to 100.
void SpawnShips()
{
  unsigned int seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  BigPosition centre;
  centre.x.SetThousands(14836000.061);
  centre.z.SetThousands(1202.05);
  for (int i = 0; i < kShips; ++i) {
    SpaceObject proto;
    proto.kind = i == 0 ? kKindFighter : kKindShuttle + int32_t(next() % 3);
    proto.faction = i == 0 ? 1 : 1 + int32_t(next() % 2);
    proto.position = centre;
    if (i > 0) {
      proto.position.x.Add(float(next() % 2000) - 1000);
      proto.position.y.Add(float(next() % 2000) - 1000);
      proto.position.z.Add(float(next() % 2000) - 1000);
    }
    proto.throttle = 50 + float(next() % 51);
    const int32_t index =
        SpawnSpaceObject(proto, float(next() % 360), float(next() % 360), float(next() % 360), 1);
    if (index != i) std::fprintf(stderr, "ship %d spawned at %d\n", i, index);
  }
}

// A silent second of the engine hum, which the radar plays for ships near
// the player's.
void MakeEngineHum()
{
  const unsigned frames = 44100;
  const unsigned header[] = {1, 16, 44100, frames};
  const unsigned sizes[] = {2, 2, 4, 4};
  const unsigned memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  TYN::CreateMemblock(memblock, 12 + frames * 2);
  unsigned offset = 0;
  for (int field = 0; field < 4; ++field) {
    for (unsigned byte = 0; byte < sizes[field]; ++byte)
      TYN::SetMemblockByte(memblock, offset++, int((header[field] >> (8 * byte)) & 0xFF));
  }
  TYN::CreateSoundFromMemblock(SoundId(kSoundEngine), memblock);
  g_Assets.GiveBack(kIdMemblock, memblock);
}

// Room in the grid's and the flashes' lists as a long flight grows them:
// the ships spread out over the frames and keep entering sectors, so
// without it the lists reach their longest only after thousands of frames.
// Each ship may have every other as a neighbour; sectors of up to 16
// members; a shot from every ship in one frame; flashes of up to 16384
// objects at once.
void ReserveListRoom()
{
  constexpr int kSectors = kShips * 32;
  SpatialGrid& grid = g_Game.grid;
  for (SpaceObject& ship : g_Game.entities.objects) ship.nearby.reserve(kShips);
  grid.pairs.reserve(kShips * 4);
  grid.keys.reserve(kSectors);
  grid.cells.reserve(kSectors);
  grid.keyIndex.reserve(4 * kSectors);
  grid.spareCells.reserve(2 * kSectors);
  for (int i = 0; i < kSectors; ++i) {
    GridCell cell;
    cell.indices.reserve(16);
    cell.tags.reserve(16);
    grid.spareCells.push_back(std::move(cell));
  }
  g_CombatState.shots.reserve(kShips);
  g_Game.flashes.items.reserve(16384);
  g_Game.flashes.liveIds.reserve(16384);
}

// One playing frame's share of the game, in the playing frame's order: the
// radar's contacts of the last frame dropped, the camera on the player's
// ship, the entity pass, the grid's pruning, the flashes.
void Frame()
{
  Game& game = g_Game;
  bench::ClearRadar(game);
  // The shots the ships fire are the combat bench's to fly: dropped here.
  g_CombatState.shots.clear();
  game.cameraWorldPos = game.entities.objects[0].position;
  game.entities.Update(game.frameParity, game.playerIndex);
  game.grid.Prune(game.frameParity);
  ExplosionFlashes::Update(0, 0, 0);
  game.frameParity = uint8_t((game.frameParity + 1) % 2);
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames < 1) return 2;
  if (!bench::StartGame("flight bench")) return 2;
  MakeEngineHum();
  SpawnShips();
  // Room for the orders their AI gives them, as ships that have had orders.
  for (SpaceObject& ship : g_Game.entities.objects) ship.orders.reserve(2);
  ReserveListRoom();
  g_Game.focusIndex = 0;

  const unsigned long long perFlash = bench::AllocationsPerFlash();
  for (int i = 0; i < kWarmUp; ++i) Frame();
  std::vector<double> times;
  times.reserve(size_t(frames));
  g_allocations = 0;
  g_watchedAllocations = 0;
  for (int i = 0; i < frames; ++i) {
    g_counting = true;
    const double time = bench::FrameTime(Frame);
    g_counting = false;
    times.push_back(time);
  }

  const bench::FrameSummary summary = bench::Summarise(times);
  const double median = summary.median;
  std::printf("%d ships, %d frames: median %.3f ms, mean %.3f ms, worst %.3f ms per frame\n", kShips, frames,
              median * 1000, summary.mean * 1000, summary.worst * 1000);
  std::printf("flashes alive at the end: %zu\n", g_Game.flashes.items.size());
  const bool allocationsOk = bench::AllocationsWithinEngineShare(perFlash, frames);
  const bool ok = median <= kLimitSeconds && allocationsOk;
  if (!ok)
    std::printf(
        "FAILED: the median must stay under %.1f ms and a frame may allocate only what the "
        "engine allocates for the flash objects it makes\n",
        kLimitSeconds * 1000);
  return ok ? 0 : 1;
}
