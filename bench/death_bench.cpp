// The player's death: the real game on its pack, as game_bench plays it (a
// 1024 x 768 window with 4x multisampling, the frame limiter off), the
// player's fighter beside Earth Orbital. After the fight frames (none: the
// player's explosion is the game's first) and a few quiet ones, a hostile
// fighter's laser hits the player's ship, whose shield is gone, and the ship
// bursts into its flashes with the camera inside them; the frame of the hit
// and those after it are timed one by one, until the burst's last flash has
// faded.
//
// It prints rows of frames: those before the death, the first after it one
// by one, then spans of frames while the burst's flashes live. Each row has
// the time passed (median and slowest), the main thread's processor time
// (the game, the engine and the submission of the GL calls; the rest of a
// frame is the GL work finishing), the samples drawn (in screens of the
// window's size at its samples per pixel: the fill) and the burst's flashes
// left. Then the processor time of the whole process per frame; a
// screenshot after the third frame goes into the write folder. It exits 1
// when the game does not start, does not reach the station, the shot does
// not destroy the player's ship or the game stops playing.
//
// Without fight frames the shot's beam may be the first that the game
// draws: the software renderer then makes its code for the beam's draw in
// the frame of the hit, on the main thread; after a fight it has that code.
//
//   death_bench [fight frames] [player's speed]   (default 0 and 0: at rest)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <GL/glx.h>

#include "BenchSupport.h"
#include "PlayedGame.h"
#include "core/base/Folders.h"
#include "game/combat/Shots.h"
#include "render/GLFunctions.h"

App g_App;

namespace {

double ProcessSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Quiet frames timed before the death, for the frame it is set against.
constexpr int kQuietFrames = 60;
// The frames after the death printed one by one.
constexpr int kSingleFrames = 6;
// The span of the later rows.
constexpr int kSpan = 30;
// More frames than the longest flash lives and fades.
constexpr int kFramesLimit = 400;

// The stand-in's context lookup answers the engine's entry points only:
// the benchmark's own come from GLX (it runs on Linux only).
void (*Entry(const char* name))() { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); }

// The samples that a frame's drawing wrote (passed the depth test), counted
// by an occlusion query over the frame; a frame of the window's size at its
// samples per pixel is one screen.
struct SampleCount {
  PFNGLGENQUERIESPROC genQueries = nullptr;
  PFNGLBEGINQUERYPROC beginQuery = nullptr;
  PFNGLENDQUERYPROC endQuery = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC getQueryObject = nullptr;
  GLuint query = 0;
  double screen = 1;

  bool Start(int samplesPerPixel)
  {
    genQueries = PFNGLGENQUERIESPROC(Entry("glGenQueries"));
    beginQuery = PFNGLBEGINQUERYPROC(Entry("glBeginQuery"));
    endQuery = PFNGLENDQUERYPROC(Entry("glEndQuery"));
    getQueryObject = PFNGLGETQUERYOBJECTUIVPROC(Entry("glGetQueryObjectuiv"));
    if (!genQueries || !beginQuery || !endQuery || !getQueryObject) return false;
    genQueries(1, &query);
    screen = double(bench::kGameWidth) * bench::kGameHeight * std::max(1, samplesPerPixel);
    return true;
  }
  void Begin() { beginQuery(GL_SAMPLES_PASSED, query); }
  // The frame's samples, in screens.
  double End()
  {
    endQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    getQueryObject(query, GL_QUERY_RESULT, &samples);
    return double(samples) / screen;
  }
};

// A fighter hostile to the player, 300 m to the side of the player's ship,
// at rest and without orders; its index, -1 when there is no player.
int32_t SpawnShooter()
{
  const SpaceObject* player = bench::Player();
  if (!player) return -1;
  SpaceObject proto;
  proto.kind = kKindFighter;
  proto.faction = player->faction == 1 ? 2 : 1;
  proto.position = player->position;
  proto.position.x.Add(300);
  const int32_t i = SpawnSpaceObject(proto, 0, 0, 0, 0);
  g_Game.entities.objects[size_t(i)].throttle = 0;
  return i;
}

// The shooter's laser, aimed at the player's ship, as an AI ship's mount
// fires it.
void AimLaser(int32_t shooter)
{
  const SpaceObject& ship = g_Game.entities.objects[size_t(shooter)];
  const Vector3 to = ObjectPosition(bench::Player()->objectId);
  TYN::SetObjectLookAt(ship.objectId, to.x, to.y, to.z, 0);
  Shot laser(shooter, 0, 0, 0, 0, 0, 0, kShotLaser, 1, false);
  laser.angles = ObjectAngles(ship.objectId);
  laser.ComputeVelocity();
  g_Game.shots.push_back(laser);
}

}  // namespace

int main(int argc, char** argv)
{
  const int fightFrames = argc > 1 ? std::atoi(argv[1]) : 0;
  const float speed = argc > 2 ? float(std::atof(argv[2])) : 0.0f;
  if (fightFrames < 0) return 1;
  if (!bench::PrepareWriteFolder("death_bench")) return 1;
  if (!bench::StartEngine(bench::kGameWidth, bench::kGameHeight, "Orvane")) return 1;
  GLint samples = 0;
  gl.GetIntegerv(GL_SAMPLES, &samples);
  SampleCount count;
  if (!count.Start(samples)) {
    std::fprintf(stderr, "no occlusion queries\n");
    return 1;
  }
  if (!bench::BeginAndWarmUp()) return 1;
  if (!bench::GoToStation()) return 1;

  bench::StationFight fight;
  for (int i = 0; i < fightFrames; ++i) {
    fight.KeepGoing();
    if (bench::PlayFrame() != 0) return 1;
  }
  std::vector<double> quiet, quietMain, quietFill;
  for (int i = 0; i < kQuietFrames; ++i) {
    if (fightFrames > 0) fight.KeepGoing();
    const double cpu = bench::ThreadSeconds();
    count.Begin();
    quiet.push_back(bench::FrameTime([] { bench::PlayFrame(); }));
    quietMain.push_back(bench::ThreadSeconds() - cpu);
    quietFill.push_back(count.End());
  }

  SpaceObject* player = bench::Player();
  if (!player) return 1;
  player->speed = speed;
  // The shooter's object takes its place in the scene in a frame first.
  const int32_t shooter = SpawnShooter();
  if (shooter < 0 || bench::PlayFrame() != 0) return 1;
  player = bench::Player();
  player->shield = 0;
  AimLaser(shooter);
  std::fprintf(stderr, "death_bench: the shot at %.6f s of the steady clock\n", bench::Seconds());
  double processorStart = 0;
  // The explosion's own flashes are the last ones of the list; the station's
  // traffic and the ships' exhausts make others all the time. Those that
  // have left are dropped at once: a new flash may take an ID again.
  std::vector<uint32_t> burst;
  const std::vector<Flash>& items = g_Game.flashes.items;
  auto burstLeft = [&] {
    std::vector<uint32_t> left;
    for (const Flash& flash : items) {
      if (std::find(burst.begin(), burst.end(), flash.objectId) != burst.end())
        left.push_back(flash.objectId);
    }
    burst.swap(left);
    return burst.size();
  };
  // Each frame's time passed and the main thread's processor time in it,
  // from the frame of the hit on (the shot flies for a frame or two first):
  // the hit comes after the flashes' update, and that frame draws the burst
  // where it starts.
  std::vector<double> times, mainThread, fill;
  std::vector<size_t> flashes;
  for (int frame = 0; frame < kFramesLimit && (times.empty() || flashes.back() > 0); ++frame) {
    int result = 0;
    const double process = ProcessSeconds(), cpu = bench::ThreadSeconds();
    count.Begin();
    const double time = bench::FrameTime([&] { result = bench::PlayFrame(); });
    const double main = bench::ThreadSeconds() - cpu;
    const double screens = count.End();
    if (times.empty()) {
      if (bench::Player()->alive) {
        if (frame < 4 && result == 0) continue;
        std::fprintf(stderr, "the shot did not destroy the player's ship\n");
        return 1;
      }
      processorStart = process;
      for (size_t i = items.size() >= 100 ? items.size() - 100 : 0; i < items.size(); ++i)
        burst.push_back(items[i].objectId);
    }
    times.push_back(time);
    mainThread.push_back(main);
    fill.push_back(screens);
    flashes.push_back(burstLeft());
    // The burst's picture, in a frame of its own that is not timed.
    if (result == 0 && times.size() == 3) {
      g_Game.screenshotRequested = true;
      result = bench::PlayFrame();
    }
    if (result != 0 || g_Game.GetState() != kStatePlaying) {
      std::fprintf(stderr, "the game stopped playing at frame %d after the death\n", frame);
      return 1;
    }
  }
  const double processor = ProcessSeconds() - processorStart;
  double sum = 0;
  for (double t : times) sum += t;

  std::printf(
      "death_bench: %d x %d, %d samples, the player's death at speed %.2f after %d fight "
      "frames (%d ships spawned)\n",
      bench::kGameWidth, bench::kGameHeight, int(samples), double(speed), fightFrames, fight.spawned);
  std::printf("  %-22s %10s %10s %10s %12s %s\n", "frames (medians)", "time ms", "slowest", "main ms",
              "screens", "flashes of the burst");
  auto row = [&](const char* name, const std::vector<double>& t, const std::vector<double>& m,
                 const std::vector<double>& f, const char* flashText) {
    std::printf("  %-22s %10.2f %10.2f %10.2f %12.1f %s\n", name, bench::Median(t) * 1e3,
                *std::max_element(t.begin(), t.end()) * 1e3, bench::Median(m) * 1e3, bench::Median(f),
                flashText);
  };
  char name[64], flashText[64];
  std::snprintf(name, sizeof name, "%d before the death", kQuietFrames);
  row(name, quiet, quietMain, quietFill, "");
  for (size_t first = 0; first < times.size();) {
    const size_t end = std::min(times.size(), first < size_t(kSingleFrames) ? first + 1 : first + kSpan);
    auto part = [&](const std::vector<double>& v) {
      return std::vector<double>(v.begin() + long(first), v.begin() + long(end));
    };
    if (end == first + 1) {
      std::snprintf(name, sizeof name, "%zu", first + 1);
      std::snprintf(flashText, sizeof flashText, "%zu", flashes[first]);
    } else {
      std::snprintf(name, sizeof name, "%zu-%zu", first + 1, end);
      std::snprintf(flashText, sizeof flashText, "%zu to %zu", flashes[first], flashes[end - 1]);
    }
    row(name, part(times), part(mainThread), part(fill), flashText);
    first = end;
  }
  std::printf("  %zu frames until the last flash faded, %.2f s in all; processor time %.2f ms per frame\n",
              times.size(), sum, processor / double(times.size()) * 1e3);
  std::printf("  screenshot in %s\n", TYN::g_WriteFolder.GetStr());
  return bench::ShowedABox("while playing") ? 1 : 0;
}
