// Game benchmark: the real game, its resource pack and its keyboard profile,
// in a 1024 x 768 window with 4x multisampling, started and played through
// the application hooks as the program runs them, with scripted keys: the
// fighter throttles up, turns and fires for the playing frames.
//
// It prints the time from the process's start to the first frame, the
// start-up and the warm-up, and the median, mean and slowest playing frame,
// with the frame limiter off so that each frame costs what it costs. It
// takes the settings, profiles and pack beside the game's program (the build
// folder), in a write folder of its own; it exits 1 when the game does not
// start or stops playing.
//
//   game_bench [frames]      (default 600)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "core/FrameDriver.h"
#include "core/Input.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "game/app/Game.h"
#include "render/GLFunctions.h"

App g_App;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr unsigned int kThrottleUp = 38;   // the Up arrow
constexpr unsigned int kYawRight = 68;     // D
constexpr unsigned int kPitchUp = 83;      // S
constexpr unsigned int kFire = 32;         // Space
constexpr unsigned int kTargetAhead = 84;  // T

double g_firstFrame = 0;
void NoteFirstFrame()
{
  if (g_firstFrame == 0) g_firstFrame = bench::Seconds();
}

// Seconds since the process started, on the steady clock's scale.
double SinceProcessStart()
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

// A write folder of the benchmark's own, with the program's settings (the
// frame rate not tied to the display), profiles and pack.
bool PrepareWriteFolder()
{
  char home[] = "/tmp/game_bench_XXXXXX";
  if (!mkdtemp(home)) return false;
  setenv("HOME", home, 1);
  unsetenv("XDG_DATA_HOME");
  TYN::SetCompanyName("Kelvane");
  TYN::InitWriteFolder();
  const std::string write = TYN::g_WriteFolder.GetStr();
  const std::string program = ORVANE_PROGRAM_DIR;
  std::error_code error;
  std::filesystem::create_directories(write, error);
  for (const char* file : {"keyboard.txt", "xinput.txt"})
    std::filesystem::copy_file(program + "/" + file, write + file, error);
  std::ifstream settings(program + "/config.txt");
  std::ofstream out(write + "config.txt");
  for (std::string line; std::getline(settings, line);)
    out << (line.rfind("VSync", 0) == 0 ? "VSync = 0" : line) << "\n";
  std::filesystem::create_symlink(program + "/rp.pck", write + "rp.pck", error);
  return !error && std::filesystem::exists(write + "rp.pck");
}

// The keys held in a playing frame: throttle up first, then turns while
// firing in bursts, and a target taken ahead now and then.
std::vector<unsigned int> Keys(int frame)
{
  if (frame < 120) return {kThrottleUp};
  std::vector<unsigned int> keys;
  keys.push_back((frame / 90) % 2 ? kYawRight : kPitchUp);
  if ((frame / 30) % 2) keys.push_back(kFire);
  if (frame % 100 == 0) keys.push_back(kTargetAhead);
  return keys;
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames <= 0) return 1;
  if (!PrepareWriteFolder()) {
    std::fprintf(stderr, "no pack beside the program in %s\n", ORVANE_PROGRAM_DIR);
    return 1;
  }
  if (!bench::StartEngine(kWidth, kHeight, "Orvane")) return 1;
  GLint samples = 0;
  gl.GetIntegerv(GL_SAMPLES, &samples);

  // The clocks: the steady one from here on, the process's age now.
  const double processStart = bench::Seconds() - SinceProcessStart();
  TYN::FramePasses().Notifications = NoteFirstFrame;
  const double beginStart = bench::Seconds();
  g_App.Begin();
  const double startUp = bench::Seconds() - beginStart;
  // Frames cost what they cost: no limiter, no display sync.
  TYN::SetFrameRateLimit(0, 0);

  const double warmUp = bench::FrameTime([] { g_App.Loop(); });
  if (g_Game.GetState() != kStatePlaying) {
    std::fprintf(stderr, "the warm-up did not end in the playing state\n");
    return 1;
  }

  std::vector<double> times;
  times.reserve(size_t(frames));
  for (int frame = 0; frame < frames; ++frame) {
    const std::vector<unsigned int> keys = Keys(frame);
    for (unsigned int key : keys) TYN::KeyDown(key);
    int result = 0;
    times.push_back(bench::FrameTime([&result] { result = g_App.Loop(); }));
    for (unsigned int key : keys) TYN::KeyUp(key);
    if (result != 0 || g_Game.GetState() != kStatePlaying) {
      std::fprintf(stderr, "the game stopped playing at frame %d\n", frame);
      return 1;
    }
  }

  double sum = 0, slowest = 0;
  for (double t : times) {
    sum += t;
    if (t > slowest) slowest = t;
  }
  const SpaceObject& player = g_Game.entities.objects.at(size_t(g_Game.playerIndex));
  std::printf("game_bench: %d x %d, %d samples, %d playing frames, %zu entities, player speed %.2f\n", kWidth,
              kHeight, int(samples), frames, g_Game.entities.objects.size(), double(player.speed));
  std::printf("  process start to first frame  %8.1f ms\n", (g_firstFrame - processStart) * 1e3);
  std::printf("  start-up (App::Begin)         %8.1f ms\n", startUp * 1e3);
  std::printf("  warm-up (first pass)          %8.1f ms\n", warmUp * 1e3);
  std::printf("  playing frame: median %.2f ms, mean %.2f ms, slowest %.2f ms\n", bench::Median(times) * 1e3,
              sum / double(times.size()) * 1e3, slowest * 1e3);
  return 0;
}
