// The whole game played through once, as a player plays it, in one start on
// the build's pack, settings and keyboard profile: the warning screen, the
// warm-up, targeting the station's navigation point, the drive engaged near
// Earth and dropped at the station, the ships arriving there, a hostile
// targeted, a fight until a ship is destroyed, a collision, the pause and
// resume, the cockpit and chase views, the HUD toggled, the binding menu on
// the pad (a virtual "XInput Device"), a restart and Escape, with
// screenshots compared with the pictures kept beside this file (play/). Each step is
// checked by what the game holds. The keys go to the game window as window
// messages and the frames move the clock (PlayScript.h).
//
// With ORVANE_PLAY_PICTURES set to a folder, the screenshots are also
// written there, to be looked at and kept as the new pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentScene.h"
#include "PlayScript.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"
#include "core/base/Error.h"
#include "core/audio/Sound.h"
#include "core/face/Display.h"
#include "core/face/Text.h"
#include "game/audio/Sound.h"
#include "game/hud/HudPanels.h"
#include "game/world/WorldState.h"
#include "support/GameItems.h"
#include "support/Joysticks.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"
#include "game/controls/InputMenu.h"
#include "platform/windows/PlatformJoystick.h"
#include "standin/joystick_testing.h"

namespace {

using namespace play_test;

// The game window's client size while it plays: the game draws its
// 1024 x 768 virtual screen into it, at a fill the software renderer keeps
// quick, as no pixel of those frames is looked at. For the screenshots it
// takes the size of the pictures kept beside this file.
constexpr int kWindowWidth = 128, kWindowHeight = 96;
constexpr int kPictureWidth = 512, kPictureHeight = 384;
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
    // The next start in the program finds no pad, as a process without it.
    tyn_test::EmptyJoystickSlots();
  }

  // The window takes the size of the kept pictures between two frames: its
  // messages are handled, and no frame runs, until the device has the size.
  static void TakePictureSize()
  {
    TYN::SetWindowSize(kPictureWidth, kPictureHeight, 0);
    ASSERT_TRUE(tyn_test::WaitUntil([] {
      DrainMessages();
      return TYN::GetDeviceWidth() == kPictureWidth && TYN::GetDeviceHeight() == kPictureHeight;
    }));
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

  // The nearest of the other ships alive that fits; -1 when none.
  static int32_t NearestShip(bool (*fits)(const SpaceObject&))
  {
    int32_t nearest = -1;
    float best = 0;
    for (int32_t i : OtherShips(false)) {
      const SpaceObject& object = g_Game.entities.objects[size_t(i)];
      if (!fits(object)) continue;
      const float d = ObjectDistance(Player().objectId, object.objectId);
      if (nearest < 0 || d < best) nearest = i, best = d;
    }
    return nearest;
  }

  // Whether an instance of the game's sound is playing.
  static bool SoundPlaying(GameSound sound)
  {
    for (const cSoundInstance* s = cSoundMgr::m_pSounds; s; s = s->m_pNext)
      if (s->m_iParent == int(SoundId(sound))) return true;
    return false;
  }

  // The flashes that live from lo to hi frames before they fade: 50 is a
  // collision's spark, 100 to 200 an explosion's.
  static size_t FlashesLiving(int32_t lo, int32_t hi)
  {
    size_t count = 0;
    for (const Flash& flash : g_Game.flashes.items) count += flash.life >= lo && flash.life <= hi;
    return count;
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
  }
  {
    SCOPED_TRACE("a fight");
    // The quarry is the nearest hostile that is not a cruiser, whose armour
    // would make a fight long. The player flies at it with both pips on the
    // engines (as the flight left them), steps Next Target through the
    // entities close by until it is the target, puts both pips on the
    // weapons (which halve the reload and cool the lasers faster) and stops
    // short of it, turns on it and fires while it fills the sights and the
    // lasers hit hardest, until it is destroyed.
    const int32_t quarry = NearestShip([](const SpaceObject& object) {
      return object.kind != kKindCruiser && object.faction != Player().faction;
    });
    ASSERT_GE(quarry, 0);
    const uint32_t quarryObject = g_Game.entities.objects.at(size_t(quarry)).objectId;
    size_t bursts = 0;
    Pilot pilot;
    pilot.deadBand = 0.002f;
    HeldKey fire{kFire};
    bool hit = false, destroyed = false, armed = false;
    for (int frame = 0; frame < 2500 && !destroyed; ++frame) {
      const float distance = ObjectDistance(Player().objectId, quarryObject);
      if (distance < 1000 && Player().target.index != quarry) {
        fire.Want(false);
        Tap(kTargetNext);
        while (Player().OrderCount() > 0) ASSERT_EQ(Pass(), 0);
        continue;
      }
      if (distance < 700 && !armed) {
        Tap(kWeaponsPip);
        Tap(kWeaponsPip);
        EXPECT_EQ(g_InputLayer.pips.reloadFrames, 5);
        armed = true;
      }
      if (distance < 400 && Player().throttle > 0) Tap(kFullStop);
      if (distance > 600 && Player().throttle < 100) Tap(kFullAhead);
      const SpaceObject& ship = g_Game.entities.objects.at(size_t(quarry));
      // The first mount's line onto the quarry: the two fire side by side.
      pilot.Steer(ship.position, Player().mounts.at(0).offset);
      // On the quarry when the line is within its half-size.
      const float sights = std::atan2(ship.radius * 0.5f, distance);
      fire.Want(Player().target.index == quarry && distance < 250 && pilot.OnCourse(sights));
      const float shield = ship.shield;
      bursts = FlashesLiving(100, 200);
      ASSERT_EQ(Pass(), 0);
      ASSERT_TRUE(Player().alive);
      const SpaceObject& after = g_Game.entities.objects.at(size_t(quarry));
      hit = hit || after.shield < shield;
      destroyed = !after.alive;
    }
    fire.Want(false);
    pilot.LetGo();
    EXPECT_TRUE(hit);
    ASSERT_TRUE(destroyed);
    // It burst into a hundred flashes with an explosion's sound, its slot
    // is free for the next spawn, and the player's target let go of it.
    EXPECT_EQ(FlashesLiving(100, 200), bursts + 100);
    EXPECT_TRUE(SoundPlaying(kSoundExplode1) || SoundPlaying(kSoundExplode2) || SoundPlaying(kSoundExplode3));
    EXPECT_NE(std::find(g_Game.freeSlots.begin(), g_Game.freeSlots.end(), quarry), g_Game.freeSlots.end());
    ASSERT_EQ(Pass(), 0);
    EXPECT_NE(Player().target.index, quarry);
  }
  {
    SCOPED_TRACE("a collision");
    // Both pips on the systems, which halve the damage the player takes,
    // and full ahead at the nearest ship at least as large as the player's,
    // which then is the one that moves in the collision: it slides along
    // the other, sparks, is shaken and loses shield, and the impact sounds.
    Tap(kSystemsPip);
    Tap(kSystemsPip);
    EXPECT_FLOAT_EQ(g_InputLayer.pips.damageFactor, 1);
    Tap(kFullAhead);
    Pilot pilot;
    bool collided = false;
    for (int frame = 0; frame < 1500 && !collided; ++frame) {
      const int32_t other =
          NearestShip([](const SpaceObject& object) { return object.radius >= Player().radius; });
      ASSERT_GE(other, 0);
      pilot.Steer(g_Game.entities.objects[size_t(other)].position);
      const float shield = Player().shield;
      const size_t sparks = FlashesLiving(50, 50);
      ASSERT_EQ(Pass(), 0);
      ASSERT_TRUE(Player().alive);
      if (FlashesLiving(50, 50) > sparks) {
        collided = true;
        EXPECT_LT(Player().shield, shield);
        // Shaken for 5 frames, of which the camera took one.
        EXPECT_EQ(g_Game.shakeFrames, 4);
        EXPECT_TRUE(SoundPlaying(kSoundImpact));
      }
    }
    pilot.LetGo();
    Tap(kFullStop);
    EXPECT_TRUE(collided);
  }
  ExpectNoReports();
  {
    SCOPED_TRACE("pause and resume");
    // The shipped settings turn the smart pause off: P pauses at once, and
    // nothing moves until P resumes.
    EXPECT_FALSE(g_InputLayer.smartPause);
    // The screenshots' size from here on, taken while nothing moves: the
    // first frame drawn at the new size is a paused one, and no screenshot
    // is taken of it.
    TakePictureSize();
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
