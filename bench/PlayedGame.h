// What the benchmarks that play the whole game share: a write folder of
// their own with the build's settings, profiles and pack, and message boxes
// answered (GameFiles.h); the process's age;
// the game started on a 1024 x 768 window with 4x multisampling and played
// through the application hooks with keys held for a frame; the player put
// beside Earth Orbital, facing the station with Earth behind it; and a fight
// of AI ships of the two factions there, kept going by the game's own
// spawning and orders. Included after BenchSupport.h; the program defines
// g_App.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameFiles.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "core/face/Display.h"
#include "game/ai/ShipAI.h"
#include "game/app/Game.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/Spawning.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"
#include "support/ShippedKeys.h"

extern App g_App;

namespace bench {

constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;

// Seconds since the process started, on the steady clock's scale.
inline double SinceProcessStart()
{
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // Field 22, the start time in clock ticks after boot; 3 is the first after
  // the name.
  for (int i = 3; i <= 22; ++i) fields >> field;
  timespec boot;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
  return double(boot.tv_sec) + boot.tv_nsec * 1e-9 - started;
}

// The process's resident memory in bytes.
inline double ResidentBytes()
{
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  return resident * double(sysconf(_SC_PAGESIZE));
}

// One pass of the application's loop with the keys held; its result (0 goes
// on).
inline int PlayFrame(const std::vector<unsigned int>& keys = {})
{
  for (unsigned int key : keys) TYN::KeyDown(key);
  const int result = g_App.Loop();
  for (unsigned int key : keys) TYN::KeyUp(key);
  return result;
}

// App::Begin without a message box, the frame limiter off (frames cost what
// they cost), and the warm-up's one pass ending in the playing state; false,
// with the reason printed, otherwise.
inline bool BeginAndWarmUp()
{
  g_App.Begin();
  if (ShowedABox("at start-up")) return false;
  TYN::SetFrameRateLimit(0, 0);
  g_App.Loop();
  if (g_Game.GetState() != kStatePlaying) {
    std::fprintf(stderr, "the warm-up did not end in the playing state\n");
    return false;
  }
  return true;
}

inline SpaceObject* Player()
{
  std::vector<SpaceObject>& objects = g_Game.entities.objects;
  const int32_t i = g_Game.playerIndex;
  return i >= 0 && size_t(i) < objects.size() ? &objects[size_t(i)] : nullptr;
}

inline int32_t FindNavPoint(const char* name)
{
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].name == name) return int32_t(i);
  }
  return -1;
}

// The unit vector from point a to point b (world positions).
inline Vector3 Direction(const BigPosition& a, const BigPosition& b)
{
  const Vector3 d((b.x - a.x).Value(), (b.y - a.y).Value(), (b.z - a.z).Value());
  const float length = std::sqrt(d.SqrLength());
  return length > 0 ? d * (1 / length) : Vector3(0, 0, 1);
}

// The player's ship at rest at distance from the point, on the far side
// from its parent (the parent ahead, behind the point), facing the point.
inline bool PlacePlayerBeyond(int32_t point, float distance)
{
  SpaceObject* player = Player();
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  if (!player || point < 0 || size_t(point) >= points.size()) return false;
  const NavPoint& at = points[size_t(point)];
  const BigPosition& parent = points[size_t(at.parentNav)].position;
  const Vector3 out = Direction(parent, at.position);
  player->position = at.position;
  player->position.x.Add(out.x * distance);
  player->position.y.Add(out.y * distance);
  player->position.z.Add(out.z * distance);
  player->throttle = 0;
  player->speed = 0;
  const Vector3 here = ObjectPosition(player->objectId);
  TYN::SetObjectLookAt(player->objectId, here.x - out.x * 1000, here.y - out.y * 1000, here.z - out.z * 1000,
                       0);
  player->heading = ObjectAngles(player->objectId);
  return true;
}

// Plays frames until the navigation point named has spawned its object and
// answers the object's index; -1 when it does not within the frames.
inline int32_t WaitForSpawn(int32_t point, int frames)
{
  for (int i = 0; i < frames; ++i) {
    const NavPoint& p = g_Universe.navPoints.at(size_t(point));
    if (p.state == 3 && p.spawnedIndex >= 0) return p.spawnedIndex;
    if (PlayFrame() != 0) return -1;
  }
  return -1;
}

// The player 2500 m beyond Earth Orbital's hull from Earth, facing it with
// Earth behind it, the station spawned; false when it cannot be reached.
inline bool GoToStation()
{
  // After a restart Earth's points come back once the player has been in
  // its well for a few updates.
  int32_t station = FindNavPoint("Earth Orbital");
  for (int i = 0; i < 2000 && station < 0; ++i) {
    if (PlayFrame() != 0) return false;
    station = FindNavPoint("Earth Orbital");
  }
  if (station < 0) {
    std::fprintf(stderr, "no navigation point of Earth Orbital\n");
    return false;
  }
  if (!PlacePlayerBeyond(station, 2500)) return false;
  const int32_t object = WaitForSpawn(station, 1000);
  if (object < 0) {
    std::fprintf(stderr, "Earth Orbital's station did not appear\n");
    return false;
  }
  return PlacePlayerBeyond(station, g_Game.entities.objects[size_t(object)].radius + 2500);
}

// The fight before the station: AI ships of both factions, as many as the
// count, between the player and the station.
struct StationFight {
  int ships = 12;
  unsigned seed = 2024;
  int spawned = 0;

  // The live AI ships within 5 km of the player.
  int AliveShips() const
  {
    const SpaceObject* player = Player();
    if (!player) return 0;
    int alive = 0;
    const std::vector<SpaceObject>& objects = g_Game.entities.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
      const SpaceObject& ship = objects[i];
      if (int32_t(i) == g_Game.playerIndex || !ship.isShip || !ship.alive) continue;
      if (ObjectDistance(player->objectId, ship.objectId) < 5000) ++alive;
    }
    return alive;
  }

  // A ship of the next kind and faction at a random point 600 to 1400 m
  // ahead of the player, with a twentieth of its shield (so that some are
  // destroyed in the time), at 60 % throttle.
  void SpawnShip()
  {
    const SpaceObject* player = Player();
    if (!player) return;
    const int32_t kinds[3] = {kKindFighter, kKindShuttle, kKindCruiser};
    SpaceObject proto;
    proto.kind = kinds[spawned % 3];
    proto.faction = spawned % 2 + 1;
    proto.position = player->position;
    const uint32_t scratch = g_ScratchObject.objectId;
    const Vector3 here = ObjectPosition(player->objectId);
    const Vector3 angles = ObjectAngles(player->objectId);
    TYN::SetObjectPosition(scratch, here.x, here.y, here.z);
    TYN::SetObjectRotation(scratch, angles.x, angles.y, angles.z);
    TYN::MoveObjectLocalZ(scratch, float(600 + int(Next() % 800)));
    const Vector3 there = ObjectPosition(scratch);
    proto.position.x.Add(there.x - here.x + float(int(Next() % 600) - 300));
    proto.position.y.Add(there.y - here.y + float(int(Next() % 600) - 300));
    proto.position.z.Add(there.z - here.z + float(int(Next() % 600) - 300));
    const int32_t i = SpawnSpaceObject(proto, float(Next() % 360), float(Next() % 360), 0, 0);
    SpaceObject& ship = g_Game.entities.objects[size_t(i)];
    ship.throttle = 60;
    ship.shield *= 0.05f;
    ship.PushOrder(kOrderScanHostile);
    ++spawned;
  }

  // Outside the measured time: a new ship for each one lost, a scan for the
  // nearest hostile for each ship without a live target or orders, and the
  // player's shield kept full so that the watcher stays.
  void KeepGoing()
  {
    for (int alive = AliveShips(); alive < ships; ++alive) SpawnShip();
    std::vector<SpaceObject>& objects = g_Game.entities.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
      SpaceObject& ship = objects[i];
      if (int32_t(i) == g_Game.playerIndex || !ship.isShip || !ship.alive || !ship.orders.empty()) continue;
      const int32_t t = ship.target.index;
      const bool live =
          ship.target.kind == 1 && t >= 0 && size_t(t) < objects.size() && objects[size_t(t)].alive;
      if (!live) ship.PushOrder(kOrderScanHostile);
    }
    if (SpaceObject* player = Player()) player->shield = 100;  // a full shield
  }

  unsigned Next()
  {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  }
};

}  // namespace bench
