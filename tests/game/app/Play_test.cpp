// The whole game played through once, as a player plays it, in one start on
// the build's pack, settings and keyboard profile: the warning screen, the
// warm-up, targeting the station's navigation point, the drive engaged near
// Earth and dropped at the station, the ships arriving there, a hostile
// targeted and fought until ships are hit, the pause and
// resume, the cockpit and chase views, the HUD toggled, the binding menu on
// the pad (a virtual "XInput Device"), a restart and Escape, with
// screenshots compared with the pictures kept beside this file (play/). Each step is
// checked by what the game holds. The keys go to the game window as window
// messages and the frames move the clock (PlayScript.h).
//
// With ORVANE_PLAY_PICTURES set to a folder, the screenshots are also
// written there, to be looked at and kept as the new pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentScene.h"
#include "PlayScript.h"
#include "core/run/FrameDriver.h"
#include "core/Input.h"
#include "core/base/Error.h"
#include "core/face/Text.h"
#include "game/hud/HudPanels.h"
#include "game/world/WorldState.h"
#include "support/GameItems.h"
#include "support/TestEngine.h"
#include "game/controls/InputMenu.h"
#include "platform/windows/PlatformJoystick.h"
#include "standin/joystick_testing.h"

namespace {

using namespace play_test;

// The game window's client size: the game draws its 1024 x 768 virtual
// screen into it, at a fill the software renderer keeps quick.
constexpr int kWindowWidth = 512, kWindowHeight = 384;
// A screenshot matches its kept picture when at most this share of its
// pixels differs from it by more than the tolerance in a channel.
constexpr double kMostDifferent = 0.02;
constexpr int kChannelTolerance = 24;

int g_WarningFrames = 0;
std::vector<std::string> g_WarningTexts;

// Counts the frames of the start-up, and keeps the texts that the warning
// screen shows while it holds.
void CountWarningFrame()
{
  if (++g_WarningFrames != 300) return;
  for (const HudPanel& panel : g_HudPanels.panels) {
    for (const HudElement& element : panel.elements) g_WarningTexts.push_back(element.text);
  }
}

class PlayThrough : public GameStartTest<kWindowWidth, kWindowHeight> {
 protected:
  void TearDown() override
  {
    GameStartTest::TearDown();
    standin::DetachAllVirtualJoysticks();
  }

  // F12 writes the frame as the n-th screenshot; it matches the picture
  // kept under the name.
  static void ExpectScreenshot(int n, const std::string& name)
  {
    const std::string shot =
        std::string(TYN::g_WriteFolder.GetStr()) + "Screenshot_" + std::to_string(n) + ".png";
    Tap(kScreenshot);
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    EXPECT_FALSE(g_Game.screenshotRequested);
    if (const char* folder = std::getenv("ORVANE_PLAY_PICTURES")) {
      std::filesystem::copy_file(shot, std::string(folder) + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const content_scene::Picture taken = content_scene::LoadPicture(shot);
    const content_scene::Picture kept =
        content_scene::LoadPicture(std::string(TYN_TEST_DIR) + "/play/" + name);
    ASSERT_FALSE(taken.rgba.empty());
    ASSERT_FALSE(kept.rgba.empty()) << name;
    EXPECT_LT(content_scene::DifferentShare(taken, kept, kChannelTolerance), kMostDifferent) << name;
  }

  static bool IsArmouredOrFriendly(const NavTarget& target)
  {
    if (target.kind != 1 || target.index < 0) return true;
    return target.relation != 3 || g_Game.entities.objects.at(size_t(target.index)).kind == kKindCruiser;
  }

  // The other ships alive, and among them those hostile to the player.
  static std::vector<int32_t> OtherShips(bool hostileOnly)
  {
    std::vector<int32_t> ships;
    for (size_t i = 0; i < g_Game.entities.objects.size(); ++i) {
      const SpaceObject& object = g_Game.entities.objects[i];
      if (int32_t(i) == g_Game.playerIndex || !object.alive || !object.isShip) continue;
      if (hostileOnly && RelationBetween(g_Game.playerIndex, int32_t(i)) != 3) continue;
      ships.push_back(int32_t(i));
    }
    return ships;
  }
};

TEST_F(PlayThrough, FromTheWarningScreenToTheStationAFightAndARestart)
{
  int pad = -1;
  {
    SCOPED_TRACE("the warning screen");
    g_WarningFrames = 0;
    g_WarningTexts.clear();
    // The pad is there from the start, so the start-up takes the shipped
    // pad profile, which holds the keyboard's bindings as well.
    pad = standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad");
    ASSERT_GE(pad, 0);
    standin::SetVirtualAxis(pad, standin::kPadLeftTrigger, -32768);
    standin::SetVirtualAxis(pad, standin::kPadRightTrigger, -32768);
    TYN::PlatformStartJoysticks();
    TYN::FramePasses().Notifications = CountWarningFrame;
    StartGame(ORVANE_PROGRAM_DIR);
    TYN::ResetFramePasses();
    // 500 frames fading in and holding, the fade-out, and the last frame
    // without the screen.
    EXPECT_EQ(g_WarningFrames, 552);
    ASSERT_GE(g_WarningTexts.size(), 6u);
    EXPECT_EQ(g_WarningTexts[0], "Orvane");
    EXPECT_EQ(g_WarningTexts[2], "Please read this before you play");
    EXPECT_EQ(g_WarningTexts[4], "Photosensitivity Warning");
    EXPECT_TRUE(g_HudPanels.Find(g_Game.messages.panel));
    EXPECT_EQ(g_Game.GetState(), kStateWarmup);
    ASSERT_EQ(g_InputLayer.controllers.size(), 1u);
    EXPECT_EQ(g_InputLayer.controllers[0].slot, 1);
  }

  int32_t earth = -1, station = -1;
  {
    SCOPED_TRACE("the warm-up");
    ASSERT_EQ(Pass(), 0);
    earth = NavPointNamed("Earth");
    station = NavPointNamed("Earth Orbital");
    EXPECT_EQ(g_Game.GetState(), kStatePlaying);
    EXPECT_TRUE(g_Universe.skyReady);
    // Near Earth its point is loaded and its children's points are there:
    // the station's, not loaded while the player is outside its well.
    ASSERT_EQ(earth, 3);
    EXPECT_TRUE(g_Universe.navPoints[size_t(earth)].childrenLoaded);
    ASSERT_GT(station, earth);
    EXPECT_EQ(g_Universe.navPoints[size_t(station)].parentNav, earth);
    EXPECT_EQ(g_Universe.navPoints[size_t(station)].state, 0);
    EXPECT_GE(NavPointNamed("Moon"), 0);
    EXPECT_EQ(g_Game.entities.objects.size(), 1u);
  }
  {
    SCOPED_TRACE("targeting the station's navigation point");
    ASSERT_TRUE(TargetNavPoint(station));
    EXPECT_EQ(Player().target.kind, 2);
  }
  {
    SCOPED_TRACE("the drive engaged near Earth and dropped at the station");
    ASSERT_TRUE(FlyToNavPoint(station, 8000));
    EXPECT_EQ(Player().driveState, 0);
    EXPECT_FLOAT_EQ(Player().driveMultiplier, 1);
    const NavPoint& point = g_Universe.navPoints[size_t(station)];
    EXPECT_EQ(point.state, 3);
    ASSERT_GE(point.spawnedIndex, 0);
    const SpaceObject& object = g_Game.entities.objects.at(size_t(point.spawnedIndex));
    EXPECT_EQ(object.kind, kKindStation);
    EXPECT_EQ(object.name, "Earth Orbital");
    EXPECT_LT(ObjectDistance(Player().objectId, object.objectId), 5000);
    EXPECT_TRUE(point.trafficSpawned);
  }
  {
    SCOPED_TRACE("ships arrive");
    for (int frame = 0; frame < 300 && OtherShips(true).empty(); ++frame) ASSERT_EQ(Pass(), 0);
    ASSERT_FALSE(OtherShips(true).empty());
  }
  {
    SCOPED_TRACE("targeting a hostile ship");
    Tap(kFilterPrevious);
    EXPECT_EQ(g_InputLayer.scanFilter, kScanHostile);
    Tap(kTargetScan);
    while (Player().OrderCount() > 0) ASSERT_EQ(Pass(), 0);
    const NavTarget& target = Player().target;
    EXPECT_EQ(target.kind, 1);
    ASSERT_GE(target.index, 0);
    EXPECT_EQ(target.relation, 3);
    // Next Target steps through the entities close by, whatever their
    // side: on to a hostile that is not a cruiser, whose armour would make
    // the fight long, when there is one.
    for (size_t i = 0; i < 2 * g_Game.entities.objects.size() && IsArmouredOrFriendly(target); ++i) {
      Tap(kTargetNext);
      while (Player().OrderCount() > 0) ASSERT_EQ(Pass(), 0);
    }
  }
  {
    SCOPED_TRACE("a fight");
    // Both pips on the systems halve the damage the player takes; the
    // player turns on the target and fires, and ships are hit (their
    // shields fall). The fight lasts until a ship is destroyed or for 3000
    // frames: the ships that arrive first are cruisers, whose armour
    // outlasts it.
    Tap(kSystemsPip);
    Tap(kSystemsPip);
    EXPECT_FLOAT_EQ(g_InputLayer.pips.damageFactor, 1);
    Pilot pilot;
    HeldKey fire{kFire};
    bool hit = false, destroyed = false, fired = false;
    for (int frame = 0; frame < 3000 && !(hit && destroyed); ++frame) {
      std::vector<float> shields;
      for (const SpaceObject& object : g_Game.entities.objects)
        shields.push_back(object.alive ? object.shield : 0);
      const NavTarget& target = Player().target;
      if (target.kind != 1 || target.index < 0) {
        fire.Want(false);
        Tap(kTargetScan);
        continue;
      }
      pilot.Steer(g_Game.entities.objects.at(size_t(target.index)).position);
      fire.Want(pilot.OnCourse(0.1f));
      ASSERT_EQ(Pass(), 0);
      ASSERT_TRUE(Player().alive);
      fired = fired || !g_Game.shots.empty();
      for (size_t i = 0; i < shields.size() && i < g_Game.entities.objects.size(); ++i) {
        const SpaceObject& object = g_Game.entities.objects[i];
        if (int32_t(i) == g_Game.playerIndex || !object.isShip || shields[i] == 0) continue;
        hit = hit || (object.alive && object.shield < shields[i]);
        destroyed = destroyed || !object.alive;
      }
    }
    fire.Want(false);
    pilot.LetGo();
    Pass();
    EXPECT_TRUE(fired);
    EXPECT_TRUE(hit);
  }
  ExpectNoReports();
  {
    SCOPED_TRACE("pause and resume");
    // The shipped settings turn the smart pause off: P pauses at once, and
    // nothing moves until P resumes.
    EXPECT_FALSE(g_InputLayer.smartPause);
    PauseAndResume();
  }
  {
    SCOPED_TRACE("a screenshot from the cockpit");
    ExpectScreenshot(1, "cockpit.png");
  }
  {
    SCOPED_TRACE("the chase view and back");
    const int32_t view = g_Game.viewMode;
    Tap(kCamera);
    EXPECT_NE(g_Game.viewMode, view);
    ASSERT_EQ(Passes(30), 0);
    ExpectScreenshot(2, "chase.png");
    Tap(kCamera);
    EXPECT_EQ(g_Game.viewMode, view);
  }
  {
    SCOPED_TRACE("the HUD toggled");
    const bool shown = g_Game.hudToggle;
    Tap(kHud);
    EXPECT_NE(g_Game.hudToggle, shown);
    Tap(kHud);
    EXPECT_EQ(g_Game.hudToggle, shown);
  }
  {
    SCOPED_TRACE("the binding menu on the pad");
    // Y held opens the Ship menu, whose rows name the menu's bindings;
    // released, it closes, and a quick tap runs its action, the camera.
    standin::SetVirtualButton(pad, standin::kPadY, true);
    ASSERT_EQ(Passes(20), 0);
    const InputMenu& menu = g_InputLayer.menu;
    EXPECT_EQ(menu.selection, 0);
    const HudPanel* panel = g_HudPanels.Find(menu.panelIndex);
    ASSERT_TRUE(panel);
    std::vector<std::string> labels;
    for (int32_t e : menu.rowElements) labels.push_back(e < 0 ? "" : panel->elements.at(size_t(e)).text);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Ship Menu", "Pip To Systems", "Pip To Engine", "Pip To Weapons",
                                        "Default Pips", "Previous Target", "Next Filter", "Previous Filter",
                                        "Full Reverse", "Rotate Left (ext cam)", "Rotate Right (ext cam)",
                                        "Reset (ext cam)", "Take Screenshot", "Restart"}));
    standin::SetVirtualButton(pad, standin::kPadY, false);
    ASSERT_EQ(Passes(2), 0);
    EXPECT_EQ(menu.selection, -1);
    EXPECT_EQ(menu.panelIndex, -1);
    const int32_t view = g_Game.viewMode;
    standin::SetVirtualButton(pad, standin::kPadY, true);
    ASSERT_EQ(Passes(2), 0);
    standin::SetVirtualButton(pad, standin::kPadY, false);
    ASSERT_EQ(Passes(2), 0);
    EXPECT_NE(g_Game.viewMode, view);
    Tap(kCamera);
    EXPECT_EQ(g_Game.viewMode, view);
  }
  {
    SCOPED_TRACE("a restart");
    Post(WM_KEYDOWN, kRestart);
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(g_Game.GetState(), kStateWarmup);
    EXPECT_EQ(g_Game.entities.objects.size(), 1u);
    Post(WM_KEYUP, kRestart);
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(g_Game.GetState(), kStatePlaying);
    EXPECT_EQ(Player().gravityWell, 3);
    EXPECT_FLOAT_EQ((Player().position.z - g_Universe.navPoints[3].position.z).Value(), 1202050);
  }
  {
    SCOPED_TRACE("Escape");
    Post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Pass(), 1);
    Post(WM_KEYUP, VK_ESCAPE);
  }
  ExpectNoReports();
}

}  // namespace
