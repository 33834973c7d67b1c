// Combat benchmark: a fight of 20 AI ships of two factions (cruisers,
// fighters and shuttles) in an arena, firing at each other for 1200 frames,
// with their exhausts, the sparks of their hits and the bursts of the ships
// they destroy, through the game's own part of the playing frame: the
// entity pass (flight, the AI, aiming and firing, exhausts, grid, radar),
// the grid's pruning, the collisions, the flashes and the shots, with
// nothing drawn.
//
// The fight is kept going: a destroyed ship is replaced by a new one of its
// faction at a random place of the arena, a ship without a live target
// takes the nearest hostile one, and a ship that leaves the arena is turned
// back to its middle (the ships' own steering is the AI's). The ships start
// with a quarter of their shields, so that some are destroyed in the time.
//
// It prints the median, mean and worst frame times, the median of the
// combat's share (collisions, flashes, shots), the lasers fired, the ships
// destroyed, the flashes alive, and the allocations beside those the engine
// makes for the flash objects; then the time of finding the next free
// object ID past the live flashes, by the registry's probe and by the
// flashes' own search. Exits 1 when the median frame passes 3 ms or the two
// searches answer differently.
//
//   combat_bench [frames]      (default 1200)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "CountingNew.h"
#include "GameBench.h"
#include "core/audio/Sound.h"
#include "core/face/App.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/combat/Collisions.h"
#include "game/combat/Flashes.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/Spawning.h"
#include "scene3d/face/Objects.h"

App g_App;

namespace {

constexpr int kShips = 20;
constexpr int kWarmUp = 120;
constexpr double kLimitSeconds = 0.003;
// The arena's middle lies this far ahead of the player's ship, which
// watches (and hears) the fight from outside it.
constexpr float kArenaAhead = 900;
constexpr float kArenaRadius = 500;

std::mt19937 g_Random(2024);

BigPosition Centre()
{
  BigPosition centre = g_Game.entities.objects[0].position;
  centre.z.Add(kArenaAhead);
  return centre;
}

// A point of the arena, relative to its middle.
Vector3 ArenaPoint(float radius)
{
  std::uniform_real_distribution<float> axis(-1, 1);
  for (;;) {
    const Vector3 v(axis(g_Random), axis(g_Random), axis(g_Random));
    if (v.SqrLength() <= 1) return v * radius;
  }
}

// Turns entity i's nose to the arena's middle.
void FaceTheMiddle(int32_t i)
{
  SpaceObject& ship = g_Game.entities.objects[size_t(i)];
  const Vector3 middle = Centre().ToCameraRelative();
  TYN::SetObjectLookAt(ship.objectId, middle.x, middle.y, middle.z, 0);
}

// A ship of the kind and faction at a random point of the arena, facing its
// middle, with a quarter of its shield.
int32_t SpawnFighter(int32_t kind, int32_t faction)
{
  SpaceObject proto;
  proto.kind = kind;
  proto.faction = faction;
  proto.position = Centre();
  const Vector3 at = ArenaPoint(kArenaRadius * 0.8f);
  proto.position.x.Add(at.x);
  proto.position.y.Add(at.y);
  proto.position.z.Add(at.z);
  const int32_t i = SpawnSpaceObject(proto, 0, 0, 0, 1);
  SpaceObject& ship = g_Game.entities.objects[size_t(i)];
  ship.throttle = 60;
  ship.shield = 25;
  FaceTheMiddle(i);
  ship.heading = ObjectAngles(ship.objectId);
  return i;
}

int32_t KindOf(int n) { return n < 2 ? kKindCruiser : n % 2 ? kKindShuttle : kKindFighter; }

// The nearest live ship hostile to entity i; -1 when there is none.
int32_t NearestHostile(int32_t i)
{
  const std::vector<SpaceObject>& objects = g_Game.entities.objects;
  int32_t best = -1;
  float bestDistance = 0;
  for (size_t j = 1; j < objects.size(); ++j) {
    if (!objects[j].alive || RelationBetween(i, int32_t(j)) != 3) continue;
    const float d = ObjectDistance(objects[size_t(i)].objectId, objects[j].objectId);
    if (best < 0 || d < bestDistance) {
      best = int32_t(j);
      bestDistance = d;
    }
  }
  return best;
}

// What keeps the fight going, outside the measured time.
int KeepTheFightGoing(const std::vector<int32_t>& kinds, const std::vector<int32_t>& factions)
{
  std::vector<SpaceObject>& objects = g_Game.entities.objects;
  int destroyed = 0;
  for (int32_t i = 1; i <= kShips; ++i) {
    if (objects[size_t(i)].alive) continue;
    // The reclaim step's release of the dead ship's object, then its
    // replacement in the freed slot.
    ReleaseObjectId(objects[size_t(i)].objectId);
    objects[size_t(i)].objectId = 0;
    SpawnFighter(kinds[size_t(i)], factions[size_t(i)]);
    ++destroyed;
  }
  const BigPosition centre = Centre();
  for (int32_t i = 1; i <= kShips; ++i) {
    SpaceObject& ship = objects[size_t(i)];
    const int32_t t = ship.target.index;
    if (t < 0 || size_t(t) >= objects.size() || !objects[size_t(t)].alive) {
      const int32_t hostile = NearestHostile(i);
      if (hostile >= 0) ship.target.SetObject(i, hostile, 0);
    }
    const Vector3 off((ship.position.x - centre.x).Value(), (ship.position.y - centre.y).Value(),
                      (ship.position.z - centre.z).Value());
    if (off.Length() > kArenaRadius) FaceTheMiddle(i);
  }
  return destroyed;
}

// The game's sounds as a tenth of a second of silence each.
void MakeSounds()
{
  std::vector<unsigned char> block;
  auto put = [&block](unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) block.push_back((unsigned char)((value >> (8 * i)) & 0xFF));
  };
  put(1, 2);
  put(16, 2);
  put(44100, 4);
  put(4410, 4);
  block.resize(block.size() + 4410 * 2, 0);
  for (int32_t id : g_Assets.soundIds)
    TYN::CreateSoundFromMemblockData(uint32_t(id), 1, block.data(), unsigned(block.size()));
}

// The next free object ID from the lowest live flash's ID up, as the
// registry's probe finds it and as the flashes find it past their own
// objects: both must answer the same; prints the time of each.
bool CompareIdSearches()
{
  FlashList& flashes = g_Game.flashes;
  if (flashes.items.empty()) return true;
  uint32_t lowest = flashes.items[0].objectId;
  for (const Flash& flash : flashes.items) lowest = std::min(lowest, flash.objectId);
  Assets& assets = g_Assets;
  const int32_t counter = assets.nextObjectId, live = assets.liveObjects;
  const int kRounds = 1000;
  int32_t probed = 0;
  uint32_t skipped = 0;
  const double probeStart = bench::Seconds();
  for (int r = 0; r < kRounds; ++r) {
    assets.nextObjectId = int32_t(lowest);
    probed = assets.NextId(kIdObject);
  }
  const double probeTime = bench::Seconds() - probeStart;
  const double skipStart = bench::Seconds();
  for (int r = 0; r < kRounds; ++r) {
    assets.nextObjectId = int32_t(lowest);
    skipped = flashes.NextObjectId();
  }
  const double skipTime = bench::Seconds() - skipStart;
  assets.nextObjectId = counter;
  assets.liveObjects = live;
  std::printf("next free object ID past %zu live flashes: the probe %.2f us, past the flashes %.2f us, %s\n",
              flashes.items.size(), probeTime / kRounds * 1e6, skipTime / kRounds * 1e6,
              uint32_t(probed) == skipped ? "the same ID" : "DIFFERENT IDs");
  return uint32_t(probed) == skipped;
}

double g_CombatTime = 0;

// The game's part of one playing frame, in the playing frame's order.
void Frame()
{
  Game& game = g_Game;
  game.beams.clear();
  bench::ClearRadar(game);
  SpaceObject& player = game.entities.objects[size_t(game.playerIndex)];
  game.cameraWorldPos = player.position;
  game.entities.Update(game.frameParity, game.playerIndex);
  game.grid.Prune(game.frameParity);
  const double combat = bench::Seconds();
  Collisions::Resolve();
  const Vector3 moved = ObjectPosition(player.objectId) - player.enginePos;
  ExplosionFlashes::Update(moved.x, moved.y, moved.z);
  game.UpdateShots();
  g_CombatTime = bench::Seconds() - combat;
  game.frameParity = uint8_t((game.frameParity + 1) % 2);
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  if (frames < 1) return 2;
  if (!bench::StartGame("combat bench")) return 2;
  MakeSounds();

  // The player's fighter, idle, then the fight.
  SpaceObject proto;
  proto.kind = kKindFighter;
  proto.faction = 1;
  proto.position.x.SetThousands(14836000.061);
  proto.position.z.SetThousands(1202.05);
  SpawnSpaceObject(proto, 0, 0, 0, 1);
  g_Game.focusIndex = 0;
  g_Game.cameraWorldPos = g_Game.entities.objects[0].position;
  std::vector<int32_t> kinds(kShips + 1), factions(kShips + 1);
  for (int n = 0; n < kShips; ++n) {
    kinds[size_t(n + 1)] = KindOf(n);
    factions[size_t(n + 1)] = 1 + n % 2;
    SpawnFighter(kinds[size_t(n + 1)], factions[size_t(n + 1)]);
  }
  KeepTheFightGoing(kinds, factions);
  const unsigned long long perFlash = bench::AllocationsPerFlash();

  for (int i = 0; i < kWarmUp; ++i) {
    Frame();
    KeepTheFightGoing(kinds, factions);
  }
  std::vector<double> times, combatTimes;
  times.reserve(size_t(frames));
  combatTimes.reserve(size_t(frames));
  g_allocations = 0;
  g_watchedAllocations = 0;
  int destroyed = 0, fired = 0;
  size_t flashSum = 0, flashMost = 0;
  for (int i = 0; i < frames; ++i) {
    g_counting = true;
    const double time = bench::FrameTime(Frame);
    g_counting = false;
    times.push_back(time);
    combatTimes.push_back(g_CombatTime);
    for (const Shot& shot : g_Game.shots) fired += shot.age == 1 ? 1 : 0;
    const size_t flashes = g_Game.flashes.items.size();
    flashSum += flashes;
    if (flashes > flashMost) flashMost = flashes;
    destroyed += KeepTheFightGoing(kinds, factions);
  }

  const bench::FrameSummary summary = bench::Summarise(times);
  const double median = summary.median;
  std::printf("%d AI ships, %d frames: median %.3f ms, mean %.3f ms, worst %.3f ms per frame\n", kShips,
              frames, median * 1000, summary.mean * 1000, summary.worst * 1000);
  std::printf("the combat's share (collisions, flashes, shots): median %.3f ms\n",
              bench::Median(combatTimes) * 1000);
  std::printf("lasers fired: %d; ships destroyed: %d; flashes alive: %.0f on average, %zu at most\n", fired,
              destroyed, double(flashSum) / frames, flashMost);
  bench::AllocationsWithinEngineShare(perFlash, frames);
  const bool sameIds = CompareIdSearches();
  const bool ok = median <= kLimitSeconds && sameIds;
  if (!ok)
    std::printf(
        "FAILED: the median must stay under %.1f ms, and the flashes' ID search must answer as the "
        "registry's probe\n",
        kLimitSeconds * 1000);
  return ok ? 0 : 1;
}
