// Frames of a started engine driven by window messages posted to the game
// window, on a clock that moves only when a frame says so: the input tests
// of the text-entry overlay and of edit boxes.
#pragma once

#include <windows.h>

#include <vector>

#include "core/run/FrameDriver.h"
#include "core/display/FrameDriverInternal.h"
#include "core/input/Input.h"
#include "core/run/Engine.h"
#include "support/TestEngine.h"

namespace tyn_test {

// A clock of 64 ticks a second that only frames move, so frame times are
// exact in binary.
struct TickClock {
  static long long g_ticks;
  static long long Read() { return g_ticks; }
  static long long Frequency() { return 64; }
  static void Sleep(unsigned) {}
};
inline long long TickClock::g_ticks = 0;
inline const TYN::cClockSource kTickClock = {TickClock::Read, TickClock::Frequency, TickClock::Sleep};

// A clock that never keeps a frame waiting: a sleep moves it on by the time
// slept, and each reading by 10 microseconds, so a frame limiter's wait for
// its period ends at once and every frame takes just the period.
struct WaitlessClock {
  static long long g_now;
  static long long Read() { return g_now += 10; }
  static long long Frequency() { return 1000000; }
  static void Sleep(unsigned ms) { g_now += 1000LL * ms; }
};
inline long long WaitlessClock::g_now = 0;
inline const TYN::cClockSource kWaitlessClock = {WaitlessClock::Read, WaitlessClock::Frequency,
                                                 WaitlessClock::Sleep};

// What one frame brings: window messages.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam = 0;
};
typedef std::vector<Message> Frame;

inline Frame Type(const std::u32string& text)
{
  Frame frame;
  for (char32_t c : text) frame.push_back({WM_CHAR, WPARAM(c)});
  return frame;
}
// A key pressed and released within the frame. The input reads it down for
// that frame; a tap of the same key needs a frame between.
inline Frame Tap(WPARAM key) { return {{WM_KEYDOWN, key}, {WM_KEYUP, key}}; }

// Posts the frame's messages to the game window, drains the queue through
// the window procedure and ends the frame (buffer swap, input update), which
// lasts the ticks given.
inline void RunFrame(const Frame& frame, long long ticks = 1)
{
  HWND window = static_cast<HWND>(TYN::PlatformGetWindow());
  for (const Message& m : frame) PostMessageW(window, m.message, m.wParam, m.lParam);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  TickClock::g_ticks += ticks;
  TYN::Swap();
}

// The started engine on the tick clock, without a frame limiter, with no
// key held; every frame lasts one tick from SetUp on.
class PostedFrameTest : public StartedEngineTest<320, 240> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_pacing = TYN::GetPacing();
    TYN::GetPacing().framePeriod = 0;  // no frame limiter on this clock
    TickClock::g_ticks = 0;
    TYN::SetClockSource(&kTickClock);
    TYN::PlatformStartTimer();
    TYN::ResetSwapTime();
    RunFrame({});  // messages left by earlier tests go through first
    TYN::ClearKeyStates();
  }
  void TearDown() override
  {
    TYN::ClearKeyStates();
    TYN::SetClockSource(nullptr);
    TYN::PlatformStartTimer();
    TYN::ResetSwapTime();
    TYN::GetPacing() = m_pacing;
  }

  TYN::cPacing m_pacing;
};

}  // namespace tyn_test
