// The whole game played as a player plays it: the keys of the shipped
// keyboard profile posted as window messages to the game window, the queue
// drained through the window procedure before each pass of the application
// loop (as the program's entry does), frames stepped by a clock that moves
// only with them, and a pilot that holds the flight keys to turn the ship
// toward a point and flies it to a navigation point under the drive.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run/Engine.h"
#include "core/display/FrameDriverInternal.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"
#include "core/input/Input.h"
#include "core/base/Error.h"
#include "support/GameItems.h"
#include "support/PostedFrames.h"
#include "support/ShippedKeys.h"
#include "support/TestEngine.h"

namespace play_test {

using namespace shipped_keys;

// Messages posted now go through at the next pass.
inline void Post(UINT message, WPARAM key)
{
  PostMessageW(static_cast<HWND>(TYN::PlatformGetWindow()), message, key, 0);
}

// The queued messages through the window procedure, as the program's entry
// hands them over before each pass.
inline void DrainMessages()
{
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// One pass as the program's entry runs it: the queued messages, then the
// application loop, one tick of the clock; the loop's answer (1 ends the
// program).
inline int Pass()
{
  DrainMessages();
  tyn_test::TickClock::g_ticks += 1;
  return g_App.Loop();
}

// Passes until one answers 1 or the count is run; the last answer.
inline int Passes(int count)
{
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) result = Pass();
  return result;
}

// A key pressed for a pass and released for the next.
inline void Tap(WPARAM key)
{
  Post(WM_KEYDOWN, key);
  Pass();
  Post(WM_KEYUP, key);
  Pass();
}

// The clock of the frames: it moves a tick with each pass, and no frame
// waits for a period of its own.
inline void StepFramesByTheClock()
{
  tyn_test::TickClock::g_ticks = 0;
  TYN::SetClockSource(&tyn_test::kTickClock);
  TYN::PlatformStartTimer();
  TYN::ResetSwapTime();
  TYN::GetPacing().framePeriod = 0;
}

inline void StopStepping()
{
  TYN::SetClockSource(nullptr);
  TYN::PlatformStartTimer();
  TYN::ResetSwapTime();
}

// The program's start in the engine's window, with the settings and
// profiles that the build puts beside the program (in programDir) in its
// write folder. The start's frames (the warning screen's), held to 60 a
// second by the game's frame limiter, run on a clock that moves as the
// limiter waits on it, each a sixtieth of a second of the game's time
// however fast the machine draws it.
inline void StartGame(const std::string& programDir)
{
  tyn_test::WaitlessClock::g_now = 0;
  TYN::SetClockSource(&tyn_test::kWaitlessClock);
  TYN::PlatformStartTimer();
  TYN::ResetSwapTime();
  TYN::InitWriteFolder();
  const std::string writeFolder = TYN::g_WriteFolder.GetStr();
  for (const char* file : {"config.txt", "keyboard.txt", "xinput.txt"}) {
    std::filesystem::copy_file(programDir + "/" + file, writeFolder + file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  g_App.Begin();
  StepFramesByTheClock();
}

// A fixture for a case that starts the whole game in the engine's window of
// that size: the program-wide objects fresh before and after, the engine's
// reports collected, the clock given back.
template <int Width, int Height>
class GameStartTest : public tyn_test::StartedEngineTest<Width, Height> {
 protected:
  void SetUp() override
  {
    tyn_test::StartedEngineTest<Width, Height>::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
    tyn_test::TakeReports();
    // The frame limiter as the engine's start left it: a start's settings
    // (a sync rate, vsync) would hold for the next start in the program.
    m_pacing = TYN::GetPacing();
    ResetProgramObjects();
  }

  void TearDown() override
  {
    if (!tyn_test::HaveDisplay()) return;
    StopStepping();
    TYN::ClearKeyStates();
    tyn_test::CaptureReports(false);
    DeleteGameItems();
    ResetProgramObjects();
    TYN::GetPacing() = m_pacing;
  }

  static void ExpectNoReports()
  {
    const std::vector<std::string> reports = tyn_test::TakeReports();
    EXPECT_TRUE(reports.empty()) << reports.front();
  }

 private:
  TYN::cPacing m_pacing;
};

inline SpaceObject& Player() { return g_Game.entities.objects.at(size_t(g_Game.playerIndex)); }

inline int32_t NavPointNamed(const std::string& name)
{
  for (size_t i = 0; i < g_Universe.navPoints.size(); ++i) {
    if (g_Universe.navPoints[i].name == name) return int32_t(i);
  }
  return -1;
}

inline Vector3 Offset(const BigPosition& from, const BigPosition& to)
{
  return Vector3((to.x - from.x).Value(), (to.y - from.y).Value(), (to.z - from.z).Value());
}

inline float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The way from the player's ship to the world position in the ship's own
// frame: +x right, +y up, +z ahead; 1000 long.
inline Vector3 InShipFrame(const BigPosition& to)
{
  const SpaceObject& ship = Player();
  Vector3 d((to.x - ship.position.x).Value(), (to.y - ship.position.y).Value(),
            (to.z - ship.position.z).Value());
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0) d = d * (1000 / length);
  const uint32_t scratch = g_ScratchObject.objectId;
  const uint32_t object = ship.objectId;
  TYN::SetObjectPosition(scratch, TYN::GetObjectX(object) + d.x, TYN::GetObjectY(object) + d.y,
                         TYN::GetObjectZ(object) + d.z);
  const Vector3 v = DirectionBetweenObjects(object, scratch);
  return Vector3(-v.x, -v.y, -v.z);
}

// A key held down or let go by window messages, as wanted.
struct HeldKey {
  WPARAM key;
  bool down = false;
  void Want(bool want)
  {
    if (want == down) return;
    Post(want ? WM_KEYDOWN : WM_KEYUP, key);
    down = want;
  }
};

// Holds the yaw and pitch keys that turn the ship toward a point, letting go
// early as the turn already under way carries the nose on: the nose, or a
// point of the ship's own frame (a weapon mount) whose line ahead is to pass
// through it.
struct Pilot {
  HeldKey left{kYawLeft}, right{kYawRight}, up{kNoseUp}, down{kNoseDown};
  float yawError = 0, pitchError = 0;  // radians, before the last pass
  float deadBand = 0.01f;              // radians: no key for a smaller error

  void Steer(const BigPosition& to, const Vector3& from = Vector3())
  {
    const SpaceObject& ship = Player();
    const float distance = Length(Offset(ship.position, to));
    const Vector3 v = InShipFrame(to) * (distance / 1000) - from;
    yawError = std::atan2(v.x, v.z);
    pitchError = std::atan2(v.y, v.z);
    constexpr float kLead = 20;
    right.Want(yawError > deadBand && g_InputLayer.yaw < yawError * kLead);
    left.Want(yawError < -deadBand && g_InputLayer.yaw > yawError * kLead);
    up.Want(pitchError > deadBand && g_InputLayer.pitch < pitchError * kLead);
    down.Want(pitchError < -deadBand && g_InputLayer.pitch > pitchError * kLead);
  }
  bool OnCourse(float tolerance) const
  {
    return std::fabs(yawError) < tolerance && std::fabs(pitchError) < tolerance;
  }
  void LetGo()
  {
    for (HeldKey* key : {&left, &right, &up, &down}) key->Want(false);
  }
};

// The pause key pressed while playing, and again: nothing moves between.
inline void PauseAndResume()
{
  Tap(kPause);
  EXPECT_EQ(g_Game.GetState(), kStatePaused);
  const BigPosition at = Player().position;
  ASSERT_EQ(Passes(10), 0);
  EXPECT_FLOAT_EQ((Player().position.z - at.z).Value(), 0);
  Tap(kPause);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);
}

// One frame of a fight: with an entity targeted, the nose turned onto it and
// the gun fired while on course; without, a scan for one (two passes). The
// answer of the last pass.
inline int FightFrame(Pilot& pilot, HeldKey& fire)
{
  const NavTarget& target = Player().target;
  if (target.kind != 1 || target.index < 0) {
    fire.Want(false);
    Post(WM_KEYDOWN, kTargetScan);
    Pass();
    Post(WM_KEYUP, kTargetScan);
    return Pass();
  }
  pilot.Steer(g_Game.entities.objects.at(size_t(target.index)).position);
  fire.Want(pilot.OnCourse(0.1f));
  return Pass();
}

// Targets navigation point n by the Next Target key, with the long-range
// filter the game starts with; false when it was not reached.
inline bool TargetNavPoint(int32_t n)
{
  const NavTarget& target = Player().target;
  for (size_t i = 0; i <= g_Universe.navPoints.size(); ++i) {
    if (target.kind == 2 && target.index == n) return true;
    Tap(kTargetNext);
    // The order walks the points, one a frame.
    while (Player().OrderCount() > 0) Pass();
  }
  return target.kind == 2 && target.index == n;
}

// The way to navigation point n: the point itself, or first a point beside
// its parent body when the straight way passes through the parent's mass
// lock, where the drive crawls; the bend lies on the far side of the point's
// orbit, between the ship's side of the body and the point's.
inline std::vector<BigPosition> WayTo(int32_t n)
{
  const NavPoint& point = g_Universe.navPoints.at(size_t(n));
  const BigPosition ship = Player().position;
  std::vector<BigPosition> way;
  if (point.parentNav > 0) {
    const NavPoint& parent = g_Universe.navPoints.at(size_t(point.parentNav));
    const Vector3 toShip = Offset(parent.position, ship), toPoint = Offset(parent.position, point.position);
    const Vector3 path = Offset(ship, point.position);
    // The parent's distance from the straight way.
    const float along =
        -(toShip.x * path.x + toShip.y * path.y + toShip.z * path.z) / (Length(path) * Length(path));
    const Vector3 nearest = toShip + path * std::fmin(std::fmax(along, 0.0f), 1.0f);
    const float lockRadius = parent.massLockRadius * 100000000;  // in metres
    if (Length(nearest) < 1.5f * lockRadius) {
      Vector3 side = toShip * (1 / Length(toShip)) + toPoint * (1 / Length(toPoint));
      side = side * (2 * Length(toPoint) / Length(side));
      BigPosition bend = parent.position;
      bend.x.Add(side.x);
      bend.y.Add(side.y);
      bend.z.Add(side.z);
      way.push_back(bend);
    }
  }
  way.push_back(point.position);
  return way;
}

// Flies the player's ship to navigation point n: full ahead with both pips
// on the engines, turned onto the way, the drive engaged once on course,
// steered along the way (past a bend within a tenth of its leg) until the
// drive drops; false when the drive did not engage or did not drop within
// the frames.
inline bool FlyToNavPoint(int32_t n, int maxFrames)
{
  Tap(kFullAhead);
  for (int i = 0; i < 2; ++i) Tap(kEnginePip);
  std::vector<BigPosition> way = WayTo(n);
  size_t leg = 0;
  float legLength = Length(Offset(Player().position, way[0]));
  Pilot pilot;
  bool engaged = false;
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (leg + 1 < way.size() && Length(Offset(Player().position, way[leg])) < legLength * 0.1f) {
      ++leg;
      way[leg] = g_Universe.navPoints.at(size_t(n)).position;
    }
    pilot.Steer(leg + 1 < way.size() ? way[leg] : g_Universe.navPoints.at(size_t(n)).position);
    if (Pass() != 0) return false;
    if (!engaged && pilot.OnCourse(0.02f) && Player().speed > 0) {
      Tap(kDrive);
      engaged = Player().driveState == 1;
      if (!engaged) return false;
    }
    if (engaged && Player().driveState == 0) {
      pilot.LetGo();
      Pass();
      return true;
    }
  }
  pilot.LetGo();
  return false;
}

}  // namespace play_test
