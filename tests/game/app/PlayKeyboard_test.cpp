// The whole game played through once on the keyboard alone, as a player
// without a pad plays it, in one start on the build's pack and the shipped
// settings and keyboard profile: the warning screen, the warm-up, the flight
// from near Earth to its station under the drive, a hostile targeted and
// fought, the pause and resume, the chase view and back, the HUD toggled, a
// restart and Escape. It needs nothing of the stand-in, so the Windows build
// runs it as well (under Wine).
//
// Both builds take the same rand (the Windows runtime's) and step the same
// frames on the same clock, so they must hold the same game at the same
// frames: at the frames of the table below, the game's state, its entity
// count and the positions of its first entities are checked against the
// table, one for both builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "PlayScript.h"
#include "core/run/FrameDriver.h"
#include "game/hud/HudPanels.h"

namespace {

using namespace play_test;

// The game window's client size: the game draws its 1024 x 768 virtual
// screen into it, at a fill the software renderer keeps quick under Wine.
// Nothing compared depends on it: the stations' signs are drawn into an
// image at least their own 256 x 256.
constexpr int kWindowWidth = 128, kWindowHeight = 96;

// What the game holds after a frame: its state, the entities, and where the
// first three of them are, in metres from Earth's navigation point (0, 0, 0
// for one that is not there).
struct Snapshot {
  int frame;
  int state;
  int entities;
  int alive;
  struct At {
    double x, y, z;
  } at[3];
};

// What both builds hold at the frames looked at, counted from the first
// frame of the start-up: flying to the station (its point and the ships
// there loaded from frame 3000 on), near it after the drive drops (frame
// 5806), the fight, and the restarted game.
// clang-format off
const Snapshot kExpected[] = {
    {600, 2, 1, 1, {{0.05, -0.01, 1202047.66}, {}, {}}},
    {2000, 2, 1, 1, {{1265796.83, -805.83, 1128306.13}, {}, {}}},
    {3500, 2, 9, 9, {{1035313.14, -15813.02, -179712.65}, {920504.90, 0, -390730.96},
                     {921611.54, -1301.76, -391939.82}}},
    {5000, 2, 9, 9, {{927791.47, -1081.78, -377250.18}, {920504.90, 0, -390730.96},
                     {922494.41, -1391.74, -391424.73}}},
    {6000, 2, 9, 9, {{922341.50, -235.91, -387231.59}, {920504.90, 0, -390730.96},
                     {922617.24, -1226.27, -390911.37}}},
    {6440, 2, 9, 9, {{922058.94, -136.27, -387498.48}, {920504.90, 0, -390730.96},
                     {922716.06, -1180.65, -390850.62}}},
    {6447, 2, 1, 1, {{0, 0, 1202049.96}, {}, {}}},
};
// clang-format on

// The table keeps centimetres; the two builds agree to the millimetre at
// every frame of it.
constexpr double kMetres = 0.01;

std::vector<Snapshot> g_Snapshots;
int g_Frame = 0;

Snapshot Take()
{
  Snapshot s{g_Frame, g_Game.GetState(), int(g_Game.entities.objects.size()), 0, {}};
  const BigPosition& earth =
      g_Universe.navPoints.size() > 3 ? g_Universe.navPoints[3].position : BigPosition();
  auto metres = [](const TwoPartScalar& a, const TwoPartScalar& b) {
    return (a.high - b.high) * 1000 + (double(a.low) - double(b.low));
  };
  for (size_t i = 0; i < g_Game.entities.objects.size(); ++i) {
    const SpaceObject& object = g_Game.entities.objects[i];
    if (object.alive) ++s.alive;
    if (i < 3) {
      s.at[i] = {metres(object.position.x, earth.x), metres(object.position.y, earth.y),
                 metres(object.position.z, earth.z)};
    }
  }
  return s;
}

// Counts the frames, and keeps what the game holds at the frames looked at.
void CountFrame()
{
  ++g_Frame;
  for (const Snapshot& expected : kExpected) {
    if (expected.frame == g_Frame) g_Snapshots.push_back(Take());
  }
}

std::string Describe(const Snapshot& s)
{
  char text[1024];
  std::snprintf(text, sizeof text,
                "{%d, %d, %d, %d, {{%.2f, %.2f, %.2f}, {%.2f, %.2f, %.2f}, {%.2f, %.2f, %.2f}}}", s.frame,
                s.state, s.entities, s.alive, s.at[0].x, s.at[0].y, s.at[0].z, s.at[1].x, s.at[1].y,
                s.at[1].z, s.at[2].x, s.at[2].y, s.at[2].z);
  return text;
}

class PlayOnTheKeyboard : public GameStartTest<kWindowWidth, kWindowHeight> {
 protected:
  void SetUp() override
  {
    GameStartTest::SetUp();
    g_Frame = 0;
    g_Snapshots.clear();
  }
  void TearDown() override
  {
    TYN::ResetFramePasses();
    GameStartTest::TearDown();
  }

  static std::vector<int32_t> HostileShips()
  {
    std::vector<int32_t> ships;
    for (size_t i = 0; i < g_Game.entities.objects.size(); ++i) {
      const SpaceObject& object = g_Game.entities.objects[i];
      if (int32_t(i) == g_Game.playerIndex || !object.alive || !object.isShip) continue;
      if (RelationBetween(g_Game.playerIndex, int32_t(i)) == 3) ships.push_back(int32_t(i));
    }
    return ships;
  }
};

TEST_F(PlayOnTheKeyboard, BothBuildsHoldTheSameGameAtTheSameFrames)
{
  {
    SCOPED_TRACE("the warning screen");
    // The same rand sequence on both builds, whatever ran before.
    std::srand(1);
    TYN::FramePasses().Notifications = CountFrame;
    StartGame(ORVANE_DATA_DIR);
    EXPECT_EQ(g_Frame, 552);
    EXPECT_EQ(g_Game.GetState(), kStateWarmup);
    // No pad: the keyboard's profile, which names no controller.
    EXPECT_TRUE(g_InputLayer.controllers.empty());
  }
  int32_t station = -1;
  {
    SCOPED_TRACE("the warm-up");
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(g_Game.GetState(), kStatePlaying);
    ASSERT_EQ(NavPointNamed("Earth"), 3);
    station = NavPointNamed("Earth Orbital");
    ASSERT_GT(station, 3);
    EXPECT_EQ(g_Game.entities.objects.size(), 1u);
  }
  {
    SCOPED_TRACE("the flight to the station");
    ASSERT_TRUE(TargetNavPoint(station));
    ASSERT_TRUE(FlyToNavPoint(station, 8000));
    // On both builds the drive drops at the same frame.
    EXPECT_EQ(g_Frame, 5806);
    const NavPoint& point = g_Universe.navPoints[size_t(station)];
    EXPECT_EQ(point.state, 3);
    ASSERT_GE(point.spawnedIndex, 0);
    EXPECT_LT(
        ObjectDistance(Player().objectId, g_Game.entities.objects.at(size_t(point.spawnedIndex)).objectId),
        5000);
  }
  {
    SCOPED_TRACE("a hostile targeted and fought");
    for (int frame = 0; frame < 300 && HostileShips().empty(); ++frame) ASSERT_EQ(Pass(), 0);
    ASSERT_FALSE(HostileShips().empty());
    Tap(kFilterPrevious);
    Tap(kTargetScan);
    while (Player().OrderCount() > 0) ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(Player().target.kind, 1);
    Tap(kSystemsPip);
    Tap(kSystemsPip);
    Pilot pilot;
    HeldKey fire{kFire};
    bool fired = false;
    for (int frame = 0; frame < 600; ++frame) {
      ASSERT_EQ(FightFrame(pilot, fire), 0);
      fired = fired || !g_Game.shots.empty();
    }
    fire.Want(false);
    pilot.LetGo();
    Pass();
    EXPECT_TRUE(fired);
    EXPECT_EQ(g_Frame, 6422);
  }
  {
    SCOPED_TRACE("pause and resume, the chase view and the HUD");
    PauseAndResume();
    const int32_t view = g_Game.viewMode;
    Tap(kCamera);
    EXPECT_NE(g_Game.viewMode, view);
    const bool shown = g_Game.hudToggle;
    Tap(kHud);
    EXPECT_NE(g_Game.hudToggle, shown);
    Tap(kHud);
    Tap(kCamera);
    EXPECT_EQ(g_Game.viewMode, view);
    EXPECT_EQ(g_Game.hudToggle, shown);
  }
  {
    SCOPED_TRACE("a restart and Escape");
    Post(WM_KEYDOWN, kRestart);
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(g_Game.GetState(), kStateWarmup);
    Post(WM_KEYUP, kRestart);
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(g_Game.GetState(), kStatePlaying);
    EXPECT_EQ(g_Game.entities.objects.size(), 1u);
    EXPECT_FLOAT_EQ((Player().position.z - g_Universe.navPoints[3].position.z).Value(), 1202050);
    Post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Pass(), 1);
    Post(WM_KEYUP, VK_ESCAPE);
  }
  ExpectNoReports();
  ASSERT_EQ(g_Snapshots.size(), std::size(kExpected));
  for (size_t i = 0; i < g_Snapshots.size(); ++i) {
    const Snapshot &taken = g_Snapshots[i], &expected = kExpected[i];
    SCOPED_TRACE("at frame " + std::to_string(expected.frame) + ": " + Describe(taken));
    EXPECT_EQ(taken.state, expected.state);
    EXPECT_EQ(taken.entities, expected.entities);
    EXPECT_EQ(taken.alive, expected.alive);
    for (int e = 0; e < 3; ++e) {
      EXPECT_NEAR(taken.at[e].x, expected.at[e].x, kMetres) << "entity " << e;
      EXPECT_NEAR(taken.at[e].y, expected.at[e].y, kMetres) << "entity " << e;
      EXPECT_NEAR(taken.at[e].z, expected.at[e].z, kMetres) << "entity " << e;
    }
  }
}

}  // namespace
