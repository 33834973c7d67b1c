// Long run: the real game on its pack and keyboard profile, as game_bench
// starts it (1024 x 768, 4x multisampling, the frame limiter off), played by
// a script for a given time, round after round:
//   a fight of AI ships before Earth Orbital, the player firing in bursts
//   and targeting ahead (as game_bench's fight);
//   a flight in the Moon's well, throttle up and turning;
//   a flight in Mars's well, which takes the player out of Earth's, so that
//   Earth and its points unload;
//   a restart on its key (F9), the world built again in the warm-up, which
//   is timed apart from the frames.
// Each minute it prints the frames played, their median and slowest time,
// the resident memory, the entities, the machine's load and the engine's
// objects, images, memblocks and sprites. At the end it
// prints whether the resident memory stayed flat after the first minute
// (under 5 % growth), the errors reported (the engine's debugger output)
// at start-up and while playing, and the frame times at the start against
// the end: the first minute's and the last's, and the first round's fight
// and the last's. It exits 1 when the game stops, memory grows by 5 % or
// more, or an error is reported while playing.
//
//   long_run [minutes]      (default 30; a fraction is allowed)
#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "PlayedGame.h"
#include "core/io/Memblock.h"
#include "game/assets/Assets.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "scene2d/Sprite.h"
#include "scene3d/Object3D.h"
#include "standin/testing.h"

App g_App;

namespace {

constexpr int kFightFrames = 1800;
constexpr int kWellFrames = 900;
constexpr double kFlatGrowth = 0.05;

// The engine's debugger output, which a report reaches in pieces.
std::string g_Output;
void CollectOutput(const char* text) { g_Output += text ? text : ""; }

// The reports collected since the last call, one line each, without the
// indent that the debugger output gives them.
std::vector<std::string> TakeReports()
{
  std::vector<std::string> reports;
  std::string line;
  for (size_t start = 0, end; start < g_Output.size(); start = end + 1) {
    end = g_Output.find('\n', start);
    if (end == std::string::npos) end = g_Output.size();
    line = g_Output.substr(start, end - start);
    if (line.rfind("    > ", 0) == 0) line = line.substr(6);
    if (!line.empty()) reports.push_back(line);
  }
  g_Output.clear();
  return reports;
}

// Where the resident memory is: the anonymous part (the heap, the
// renderer's compiled code and buffers) and the mapped files (libraries);
// of the C library's heap, the bytes in use and the free bytes it holds.
struct MemoryParts {
  double anonymous = 0, files = 0, heapUsed = 0, heapFree = 0;
};

MemoryParts MeasureMemory()
{
  MemoryParts parts;
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    double kilobytes = 0;
    if (key == "RssAnon:" && status >> kilobytes) parts.anonymous = kilobytes * 1024;
    if (key == "RssFile:" && status >> kilobytes) parts.files = kilobytes * 1024;
    status.ignore(1 << 20, '\n');
  }
  const struct mallinfo2 heap = mallinfo2();
  parts.heapUsed = double(heap.uordblks + heap.hblkhd);
  parts.heapFree = double(heap.fordblks);
  return parts;
}

// The pixels of the engine's textures, 4 bytes each (without mipmaps), and
// the pack's images the asset registry has loaded: it keeps each one from
// its first use on.
struct ContentParts {
  double textureBytes = 0;
  unsigned registryImages = 0;
};

ContentParts MeasureContent()
{
  ContentParts parts;
  for (const cImage* image = cImage::GetFirstImage(); image; image = image->GetNextImage()) {
    if (!image->HasParent()) parts.textureBytes += 4.0 * image->GetTextureWidth() * image->GetTextureHeight();
  }
  for (const AssetEntry& entry : g_Assets.images.entries) parts.registryImages += entry.id != 0 ? 1 : 0;
  return parts;
}

struct MinuteSample {
  int frames;
  double median, slowest, resident;
  MemoryParts memory;
  ContentParts content;
  size_t entities;
  double load;
  unsigned objects, images, memblocks, sprites;  // the engine's items
  unsigned shaders;                              // the compiled programs, lighting variants among them
};

struct Run {
  double start = 0, seconds = 0;
  std::vector<double> minuteTimes;  // the frames of the minute under way
  std::vector<MinuteSample> samples;
  std::vector<double> warmUps;    // the restarts' warm-ups
  std::vector<double> roundEnds;  // the resident memory after each round's restart
  bool stopped = false;

  bool TimeIsUp() const { return stopped || bench::Seconds() - start >= seconds; }

  // One frame with the keys held, timed; each minute's end takes a sample.
  double Frame(const std::vector<unsigned int>& keys = {})
  {
    int result = 0;
    const double time = bench::FrameTime([&] { result = bench::PlayFrame(keys); });
    if (result != 0 || g_Game.GetState() != kStatePlaying) {
      std::fprintf(stderr, "the game stopped playing\n");
      stopped = true;
    }
    minuteTimes.push_back(time);
    if (bench::Seconds() - start >= 60.0 * double(samples.size() + 1)) Sample();
    return time;
  }

  void Sample()
  {
    double load = 0;
    getloadavg(&load, 1);
    const bench::FrameSummary frames = bench::Summarise(minuteTimes);
    samples.push_back(MinuteSample{int(minuteTimes.size()), frames.median, frames.worst,
                                   bench::ResidentBytes(), MeasureMemory(), MeasureContent(),
                                   g_Game.entities.objects.size(), load, TYN::g_Objects3D.GetCount(),
                                   TYN::g_Images.GetCount(), TYN::g_Memblocks.GetCount(),
                                   TYN::g_Sprites.GetCount(), cShader::GetShaderCount()});
    const MinuteSample& s = samples.back();
    constexpr double kMB = 1048576;
    std::printf(
        "%6zu %7d %7.2f %8.2f %9.1f %6.1f %6.1f %6.1f %6.1f %6.1f %8zu %5.1f %7u %6u %6u %9u %7u %7u\n",
        samples.size(), s.frames, s.median * 1e3, s.slowest * 1e3, s.resident / kMB, s.memory.anonymous / kMB,
        s.memory.files / kMB, s.memory.heapUsed / kMB, s.memory.heapFree / kMB, s.content.textureBytes / kMB,
        s.entities, s.load, s.objects, s.images, s.content.registryImages, s.memblocks, s.sprites, s.shaders);
    std::fflush(stdout);
    minuteTimes.clear();
  }
};

// The player's keys in a fight: bursts of fire, a target taken ahead now
// and then.
std::vector<unsigned int> FightKeys(int frame)
{
  std::vector<unsigned int> keys;
  if ((frame / 30) % 3 == 0) keys.push_back(shipped_keys::kFire);
  if (frame % 100 == 50) keys.push_back(shipped_keys::kTargetAhead);
  return keys;
}

// The player's keys in a flight: throttle up first, then turns.
std::vector<unsigned int> FlightKeys(int frame)
{
  if (frame < 120) return {shipped_keys::kThrottleUp};
  const unsigned int turns[3] = {shipped_keys::kYawRight, shipped_keys::kNoseUp, shipped_keys::kRollRight};
  return {turns[(frame / 150) % 3]};
}

// The fight's median frame, or a negative number when it could not start.
double Fight(Run& run)
{
  if (!bench::GoToStation()) return -1;
  bench::StationFight fight;
  std::vector<double> times;
  for (int frame = 0; frame < kFightFrames && !run.TimeIsUp(); ++frame) {
    fight.KeepGoing();
    times.push_back(run.Frame(FightKeys(frame)));
  }
  return times.empty() ? -1 : bench::Median(times);
}

void FlyInWell(Run& run, const char* point, float distance)
{
  const int32_t i = bench::FindNavPoint(point);
  if (i < 0 || !bench::PlacePlayerBeyond(i, distance)) {
    std::fprintf(stderr, "no navigation point of %s\n", point);
    return;
  }
  for (int frame = 0; frame < kWellFrames && !run.TimeIsUp(); ++frame) run.Frame(FlightKeys(frame));
}

// The restart on its key, then the warm-up's one pass, timed apart from
// the frames; false when the game does not play again.
bool Restart(Run& run)
{
  bench::PlayFrame({shipped_keys::kRestart});
  const bool warming = g_Game.GetState() == kStateWarmup;
  if (warming) run.warmUps.push_back(bench::FrameTime([] { g_App.Loop(); }));
  if (!warming || g_Game.GetState() != kStatePlaying) {
    std::fprintf(stderr, "the game did not play again after its restart\n");
    run.stopped = true;
  }
  return !run.stopped;
}

}  // namespace

int main(int argc, char** argv)
{
  const double minutes = argc > 1 ? std::atof(argv[1]) : 30;
  if (!(minutes > 0)) return 1;
  if (!bench::PrepareWriteFolder("long_run")) return 1;
  standin::SetDebugOutputHook(CollectOutput);
  if (!bench::StartEngine(bench::kGameWidth, bench::kGameHeight, "Orvane")) return 1;
  if (!bench::BeginAndWarmUp()) return 1;
  const std::vector<std::string> startReports = TakeReports();

  std::printf("long_run: %.1f minutes of scripted play at %d x %d\n", minutes, bench::kGameWidth,
              bench::kGameHeight);
  std::printf(
      "memory in MB: resident, of it anonymous (heap, the renderer's code and buffers) and mapped files;\n"
      "the C library's heap in use and the free part it holds; the engine's textures' pixels.\n"
      "images: the engine's, and those of the pack that the asset registry has loaded (kept from their\n"
      "first use on); shaders: the compiled programs, each lighting variant among them\n");
  std::printf("%6s %7s %7s %8s %9s %6s %6s %6s %6s %6s %8s %5s %7s %6s %6s %9s %7s %7s\n", "minute", "frames",
              "median", "slowest", "resident", "anon", "files", "heap", "free", "tex", "entities", "load",
              "objects", "images", "loaded", "memblocks", "sprites", "shaders");
  Run run;
  run.seconds = minutes * 60;
  run.start = bench::Seconds();
  std::vector<double> fights;
  int rounds = 0;
  while (!run.TimeIsUp()) {
    const double fight = Fight(run);
    if (fight < 0 && !run.TimeIsUp()) {
      run.stopped = true;
      break;
    }
    if (fight >= 0) fights.push_back(fight);
    FlyInWell(run, "Moon", 20000);
    FlyInWell(run, "Mars", 1500000);
    if (run.TimeIsUp()) break;
    if (!Restart(run)) break;
    ++rounds;
    const MemoryParts memory = MeasureMemory();
    const ContentParts content = MeasureContent();
    run.roundEnds.push_back(bench::ResidentBytes());
    std::printf(
        "  round %d ends: resident %.1f MB, heap %.1f MB in use and %.1f MB free, textures %.1f MB, "
        "%u images loaded, %u shaders\n",
        rounds, run.roundEnds.back() / 1048576, memory.heapUsed / 1048576, memory.heapFree / 1048576,
        content.textureBytes / 1048576, content.registryImages, cShader::GetShaderCount());
    std::fflush(stdout);
  }
  if (!run.minuteTimes.empty() && run.minuteTimes.size() > 60) run.Sample();

  bool ok = !run.stopped && run.samples.size() >= 2;
  std::printf("%d rounds completed\n", rounds);
  if (run.samples.size() >= 2) {
    const double base = run.samples.front().resident;
    double most = base;
    for (const MinuteSample& s : run.samples) most = std::max(most, s.resident);
    const double growth = (most - base) / base;
    const bool flat = growth < kFlatGrowth;
    ok = ok && flat;
    std::printf(
        "resident memory after the first minute %.1f MB, at the end %.1f MB, at most %.1f MB: %+.1f %% "
        "(%s)\n",
        base / 1048576, run.samples.back().resident / 1048576, most / 1048576, growth * 100,
        flat ? "flat, under 5 %" : "NOT flat");
    // The same from the end of the first round on, once the script has used
    // every place, ship and restart once: what is left is growth in play.
    if (run.roundEnds.size() >= 2) {
      const double roundBase = run.roundEnds.front();
      double roundMost = roundBase;
      for (double resident : run.roundEnds) roundMost = std::max(roundMost, resident);
      std::printf(
          "resident memory at the first round's end %.1f MB, at the rounds' ends at most %.1f MB: "
          "%+.1f %%\n",
          roundBase / 1048576, roundMost / 1048576, (roundMost - roundBase) / roundBase * 100);
    }
    std::printf(
        "frame times: first minute median %.2f ms (slowest %.2f), last minute median %.2f ms (slowest "
        "%.2f)\n",
        run.samples.front().median * 1e3, run.samples.front().slowest * 1e3, run.samples.back().median * 1e3,
        run.samples.back().slowest * 1e3);
  }
  if (!fights.empty())
    std::printf("station fights: %zu, the first's median frame %.2f ms, the last's %.2f ms\n", fights.size(),
                fights.front() * 1e3, fights.back() * 1e3);
  if (!run.warmUps.empty())
    std::printf("restarts: %zu, the first's warm-up %.0f ms, the last's %.0f ms\n", run.warmUps.size(),
                run.warmUps.front() * 1e3, run.warmUps.back() * 1e3);
  std::printf("errors reported at start-up: %zu\n", startReports.size());
  for (const std::string& report : startReports) std::printf("  %s\n", report.c_str());
  const std::vector<std::string> reports = TakeReports();
  std::printf("errors reported while playing: %zu\n", reports.size());
  for (size_t i = 0; i < reports.size() && i < 20; ++i) std::printf("  %s\n", reports[i].c_str());
  ok = ok && reports.empty() && !bench::ShowedABox("while playing");
  return ok ? 0 : 1;
}
