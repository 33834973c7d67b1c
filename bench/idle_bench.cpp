// Idle frame benchmark: the game sitting in its paused state, frame after
// frame as the program's entry runs it (the window's messages, then the
// application's loop with its state handler and the engine's frame), on
// the game's window with its visual (multisampling as the settings ask),
// against a minimal SDL2 program that polls its events, clears and swaps a
// window of the same size and visual (idle_sdl_bench, run from this
// program's folder). Neither waits for a frame period or the display.
//
// It measures the processor time of the whole process per frame (the GL
// driver's threads among it), the two in turns three times, and prints the
// medians and their ratio. Exits 1 when the ratio passes 1.15, 2 when the
// build's settings, profiles or pack are missing, the game showed a message
// box or a program did not run. The game plays in a write folder of its own
// under /tmp with the build's files, as game_bench does.
//
//   idle_bench [frames]      (default 600 frames per measurement)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameFiles.h"
#include "IdleTiming.h"
#include "Subprogram.h"
#include "core/face/App.h"
#include "core/face/Display.h"
#include "game/app/Game.h"

App g_App;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kLimit = 1.15;

// The minimal program's time per frame, or a negative number when it did
// not run.
double MinimalMs(const std::string& folder, int frames)
{
  return bench::RunForNumber(folder, "idle_sdl_bench",
                             std::to_string(TYN::GetDeviceWidth()) + " " +
                                 std::to_string(TYN::GetDeviceHeight()) + " " + std::to_string(frames));
}

// One frame as the entry runs it.
void GameFrame()
{
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_App.Loop();
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 600;
  // The game's start-up changes the working folder.
  const std::string folder = std::filesystem::absolute(argv[0]).parent_path().string();
  if (!bench::PrepareWriteFolder("idle_bench")) return 2;
  if (!bench::StartEngine(kWidth, kHeight, "Orvane")) return 2;
  g_App.Begin();
  if (bench::ShowedABox("at start-up")) return 2;
  // Frames as fast as they come, as the minimal program's.
  TYN::SetFrameRateLimit(0, 0);
  TYN::SetVSync(0);
  g_Game.SetState(kStatePaused);

  std::vector<double> game, minimal;
  for (int turn = 0; turn < 3; ++turn) {
    minimal.push_back(MinimalMs(folder, frames));
    if (minimal.back() <= 0) {
      std::fprintf(stderr, "idle_sdl_bench did not run\n");
      return 2;
    }
    game.push_back(idle::MedianProcessMs(frames, GameFrame));
  }
  const double gameMs = bench::Median(game), minimalMs = bench::Median(minimal);
  const double ratio = gameMs / minimalMs;
  std::printf("processor time per frame at %d x %d (median of 3 turns)\n", TYN::GetDeviceWidth(),
              TYN::GetDeviceHeight());
  std::printf("  the paused game:       %8.3f ms\n", gameMs);
  std::printf("  a minimal SDL2 program: %7.3f ms\n", minimalMs);
  std::printf("  ratio:                 %8.3f\n", ratio);
  if (bench::ShowedABox("while measuring")) return 2;
  const bool ok = ratio <= kLimit;
  std::printf("%s: the paused game %s within %.2f times the minimal program\n", ok ? "PASS" : "FAIL",
              ok ? "stays" : "does not stay", kLimit);
  return ok ? 0 : 1;
}
