// Resize benchmark: the real game in flight beside Earth Orbital (as
// game_bench starts it), its window resized between two frames, and the
// time each part of a resize takes until the first frame at the new size is
// drawn:
//   - the resize: the program's own size change (TYN::SetWindowSize, whose
//     window messages come inside the call), or one from outside (the window
//     manager's or a person's), three in quick succession or one;
//   - the window messages handled until the device has the size;
//   - the first frame at the new size, then the next one;
// beside the median of the frames at an unchanged size.
//
//   resize_bench [rounds]      (default 6 rounds of each kind)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <windows.h>

#include "BenchSupport.h"
#include "PlayedGame.h"
#include "core/display/Display.h"
#include "core/face/Display.h"
#include "standin/testing.h"

App g_App;

namespace {

struct Size {
  int width, height;
};

// The window's queued messages through its procedure, as the program's
// entry hands them over, until the device has the size (false after 10 s).
bool HandleMessagesUntil(const Size& size)
{
  const double end = bench::Seconds() + 10;
  while (TYN::GetDeviceWidth() != size.width || TYN::GetDeviceHeight() != size.height) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (bench::Seconds() > end) return false;
  }
  return true;
}

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 6;
  if (rounds <= 0) return 1;
  if (!bench::PrepareWriteFolder("resize_bench")) return 1;
  if (!bench::StartEngine(bench::kGameWidth, bench::kGameHeight, "Orvane")) return 1;
  g_App.Begin();
  if (bench::ShowedABox("at start-up")) return 1;
  TYN::SetFrameRateLimit(0, 0);
  g_App.Loop();
  if (g_Game.GetState() != kStatePlaying || !bench::GoToStation()) return 1;
  for (int i = 0; i < 60; ++i)
    if (bench::PlayFrame() != 0) return 1;

  std::vector<double> steady;
  for (int i = 0; i < 30; ++i) steady.push_back(bench::FrameTime([] { bench::PlayFrame(); }));

  HWND window = static_cast<HWND>(TYN::PlatformGetWindow());
  const struct Kind {
    const char* what;
    bool fromOutside;
    std::vector<Size> sizes;
  } kinds[] = {
      {"one size change of the program's own", false, {{1000, 700}}},
      {"three of the program's own in quick succession", false, {{800, 600}, {900, 650}, {1000, 700}}},
      {"one from outside", true, {{1000, 700}}},
      {"three from outside in quick succession", true, {{800, 600}, {900, 650}, {1000, 700}}},
  };
  std::printf("resize_bench: the game in flight before Earth Orbital, %d rounds of each\n", rounds);
  std::printf("  frame at an unchanged size: median %.1f ms\n", Median(steady) * 1e3);
  std::printf("  %-48s %9s %9s %9s %9s   (medians, ms)\n", "", "resize", "messages", "1st frame",
              "2nd frame");
  for (const Kind& kind : kinds) {
    std::vector<double> resize, messages, first, second;
    for (int round = 0; round < rounds; ++round) {
      // Back at the start size first, its frames drawn.
      TYN::SetWindowSize(bench::kGameWidth, bench::kGameHeight, 0);
      if (!HandleMessagesUntil({bench::kGameWidth, bench::kGameHeight})) return 1;
      bench::PlayFrame();
      bench::PlayFrame();
      const double start = bench::Seconds();
      for (const Size& s : kind.sizes) {
        if (kind.fromOutside) standin::ResizeFromOutside(window, s.width, s.height);
        else TYN::SetWindowSize(s.width, s.height, 0);
      }
      const double resized = bench::Seconds();
      if (!HandleMessagesUntil(kind.sizes.back())) {
        std::fprintf(stderr, "the device did not take the size (%s)\n", kind.what);
        return 1;
      }
      const double handled = bench::Seconds();
      first.push_back(bench::FrameTime([] { bench::PlayFrame(); }));
      second.push_back(bench::FrameTime([] { bench::PlayFrame(); }));
      resize.push_back(resized - start);
      messages.push_back(handled - resized);
    }
    std::printf("  %-48s %9.1f %9.1f %9.1f %9.1f\n", kind.what, Median(resize) * 1e3, Median(messages) * 1e3,
                Median(first) * 1e3, Median(second) * 1e3);
  }
  return bench::ShowedABox("while playing") ? 1 : 0;
}
