// Game benchmark: the real game, its resource pack and its keyboard profile,
// in a 1024 x 768 window with 4x multisampling, started and played through
// the application hooks as the program runs them, frame by frame on the
// game's own clock with the frame limiter off, so that each frame costs what
// it costs.
//
// After the warning screen and the warm-up the player's fighter is put at
// rest beside Earth Orbital, facing the station with Earth behind it; once
// the station is there, AI ships of both factions fight between the two
// (a ship lost is replaced, a ship without a target scans for the nearest
// hostile, outside the measured time), with the station's own traffic
// arriving, and the player targets ahead now and then. A screenshot of the
// last frame goes into the write folder.
//
// It prints the time from the process's start to the warning screen's
// first frame, the start-up (with the warning screen), the warm-up, and the
// median, mean and slowest of the fight's frames with what the fight held,
// and the processor time of the whole process per fight frame.
// It exits 1 when the game does not start, does not reach the station or
// stops playing.
//
//   game_bench [frames] [ships]      (default 600 frames, 12 ships)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "PlayedGame.h"
#include "core/base/Folders.h"
#include "render/GLFunctions.h"

App g_App;

namespace {

double g_firstFrame = 0;
void NoteFirstFrame()
{
  if (g_firstFrame == 0) g_firstFrame = bench::Seconds();
}

// The processor time of the whole process, the renderer's threads among
// it, in seconds.
double ProcessSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Frames played beside the station before the measured ones, for the
// fight to close in.
constexpr int kSettleFrames = 120;

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  bench::StationFight fight;
  if (argc > 2) fight.ships = std::atoi(argv[2]);
  if (frames <= 0 || fight.ships < 0) return 1;
  if (!bench::PrepareWriteFolder("game_bench")) return 1;
  if (!bench::StartEngine(bench::kGameWidth, bench::kGameHeight, "Orvane")) return 1;
  GLint samples = 0;
  gl.GetIntegerv(GL_SAMPLES, &samples);

  // The clocks: the steady one from here on, the process's age now. The
  // warning screen draws the first frame of the start-up.
  const double processStart = bench::Seconds() - bench::SinceProcessStart();
  TYN::FramePasses().Notifications = NoteFirstFrame;
  const double beginStart = bench::Seconds();
  g_App.Begin();
  const double startUp = bench::Seconds() - beginStart;
  if (bench::ShowedABox("at start-up")) return 1;
  // Frames cost what they cost: no limiter, no display sync.
  TYN::SetFrameRateLimit(0, 0);

  const double warmUp = bench::FrameTime([] { g_App.Loop(); });
  if (g_Game.GetState() != kStatePlaying) {
    std::fprintf(stderr, "the warm-up did not end in the playing state\n");
    return 1;
  }
  if (!bench::GoToStation()) return 1;
  fight.KeepGoing();
  for (int i = 0; i < kSettleFrames; ++i) {
    if (bench::PlayFrame() != 0) return 1;
    fight.KeepGoing();
  }

  // For a profile of the fight alone (perf record -k CLOCK_MONOTONIC, then
  // perf report --time from this time on).
  std::fprintf(stderr, "game_bench: the measured frames begin at %.6f s of the steady clock\n",
               bench::Seconds());
  std::vector<double> times;
  times.reserve(size_t(frames));
  const int spawnedBefore = fight.spawned;
  size_t entitySum = 0, flashSum = 0, shotSum = 0, fired = 0, beams = 0;
  const double processorStart = ProcessSeconds();
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<unsigned int> keys;
    if (frame % 100 == 50) keys.push_back(shipped_keys::kTargetAhead);
    int result = 0;
    times.push_back(bench::FrameTime([&] { result = bench::PlayFrame(keys); }));
    if (result != 0 || g_Game.GetState() != kStatePlaying) {
      std::fprintf(stderr, "the game stopped playing at frame %d\n", frame);
      return 1;
    }
    entitySum += g_Game.entities.objects.size();
    flashSum += g_Game.flashes.items.size();
    shotSum += g_Game.shots.size();
    for (const Shot& shot : g_Game.shots) fired += shot.age == 1 ? 1 : 0;
    beams += g_Game.beams.size();
    fight.KeepGoing();
  }
  const double processor = ProcessSeconds() - processorStart;
  g_Game.screenshotRequested = true;
  bench::PlayFrame();

  const bench::FrameSummary summary = bench::Summarise(times);
  const double n = double(frames);
  std::printf("game_bench: %d x %d, %d samples, %d frames of a fight of %d AI ships before Earth Orbital\n",
              bench::kGameWidth, bench::kGameHeight, int(samples), frames, fight.ships);
  std::printf(
      "  entities %.1f, flashes %.1f, shots %.1f on average; %zu shots fired, %zu beams drawn; %d ships "
      "destroyed and replaced\n",
      double(entitySum) / n, double(flashSum) / n, double(shotSum) / n, fired, beams,
      fight.spawned - spawnedBefore);
  std::printf("  process start to the warning screen's first frame  %8.1f ms\n",
              (g_firstFrame - processStart) * 1e3);
  std::printf("  start-up with the warning screen (App::Begin)       %8.1f ms\n", startUp * 1e3);
  std::printf("  warm-up (its one pass)                              %8.1f ms\n", warmUp * 1e3);
  std::printf("  fight frame: median %.2f ms, mean %.2f ms, slowest %.2f ms\n", summary.median * 1e3,
              summary.mean * 1e3, summary.worst * 1e3);
  std::printf("  processor time of the whole process (every thread) per fight frame: %.2f ms\n",
              processor / n * 1e3);
  std::printf("  screenshot in %s\n", TYN::g_WriteFolder.GetStr());
  return bench::ShowedABox("while playing") ? 1 : 0;
}
