// The whole game on the build's resource pack, in the game's window, in one
// start (its warning screen runs some 550 frames): what the start-up loads
// and builds, the world the restart makes with the player's fighter, and
// passes of the application loop with the shipped keyboard profile: the
// warm-up, flying, the smart pause and the paused frames, the pause, restart
// and screenshot keys, and Escape; and the start without the pack. That
// Escape ends the program with status 0 is OrvaneWindow_test's. Near the
// station other ships arrive, fly their orders and fight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "scene2d/Sprite.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"
#include "support/GameItems.h"
#include "support/TempFolders.h"
#include "support/TestEngine.h"
#include "PlayScript.h"

namespace {

using namespace shipped_keys;

using play_test::Player;

// The game draws its 1024 x 768 virtual screen into a window of 1/64 of
// that area, which the software renderer fills quickly: nothing here looks
// at the frame's pixels.
class GamePlay : public play_test::GameStartTest<128, 96> {
 protected:
  // The program's start, with the settings and profiles that the build puts
  // beside it; the warning screen's frames make it the costly part, so a
  // case starts the game once.
  static void StartGame() { play_test::StartGame(ORVANE_PROGRAM_DIR); }

  // Runs passes of the application loop with the keys held; the last
  // pass's answer.
  static int Passes(int count, std::vector<unsigned int> keys = {})
  {
    for (unsigned int key : keys) TYN::KeyDown(key);
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) result = g_App.Loop();
    for (unsigned int key : keys) TYN::KeyUp(key);
    return result;
  }

  // One press of a key: down for a pass, then up for a pass.
  static void Press(unsigned int key)
  {
    Passes(1, {key});
    Passes(1);
  }

  // The player's fighter as the restart places it: at the fourth
  // navigation point, Earth, moved 1202050 m along Z, the camera on it.
  static void ExpectRestartedWorld()
  {
    const std::vector<NavPoint>& points = g_Universe.navPoints;
    ASSERT_GT(points.size(), 3u);
    EXPECT_EQ(points[3].name, "Earth");
    EXPECT_EQ(g_Universe.bodies.size(), 17u);
    ASSERT_EQ(g_Game.entities.objects.size(), 1u);
    const SpaceObject& player = Player();
    EXPECT_EQ(g_Game.playerIndex, 0);
    EXPECT_EQ(g_Game.focusIndex, 0);
    EXPECT_EQ(player.kind, kKindFighter);
    EXPECT_EQ(player.name, "Fighter");
    EXPECT_EQ(player.faction, 1);
    EXPECT_EQ(player.gravityWell, 3);
    EXPECT_EQ(player.driveState, 0);
    EXPECT_TRUE(player.alive);
    EXPECT_TRUE(player.isShip);
    EXPECT_FLOAT_EQ(player.scale, 2.0f);
    EXPECT_FLOAT_EQ(player.turnDivisor, 76.8f);
    EXPECT_EQ(player.mounts.size(), 2u);
    EXPECT_TRUE(player.orders.empty());
    EXPECT_FLOAT_EQ((player.position.x - points[3].position.x).Value(), 0);
    EXPECT_FLOAT_EQ((player.position.y - points[3].position.y).Value(), 0);
    EXPECT_FLOAT_EQ((player.position.z - points[3].position.z).Value(), 1202050);
    ASSERT_TRUE(TYN::GetObjectExists(player.objectId));

    EXPECT_FLOAT_EQ(g_Game.cockpitOffsetY, 0);
    EXPECT_FLOAT_EQ(g_Game.cockpitOffsetZ, -0.5f);
    EXPECT_FLOAT_EQ(g_Game.chaseDistance, 20);
    EXPECT_FLOAT_EQ(g_InputLayer.flightSmoothing, 38.4f);
    EXPECT_TRUE(g_Game.freeSlots.empty());
    EXPECT_EQ(g_Game.reclaimCounter, 0);
    EXPECT_EQ(g_Game.reclaimCursor, 0);
    EXPECT_TRUE(g_Game.shots.empty());
    EXPECT_TRUE(g_Game.flashes.items.empty());
    EXPECT_TRUE(g_Game.holoLights.empty());
    EXPECT_EQ(g_Game.planets.navIndex, -1);
    EXPECT_EQ(g_Game.messages.state, -1);
    EXPECT_TRUE(g_Game.messages.entries.empty());
    EXPECT_TRUE(g_Game.gauges.shown);
    EXPECT_TRUE(g_Game.targetPanel.shown);
  }

  static void ExpectStartedScene()
  {
    EXPECT_EQ(g_Game.GetState(), kStateWarmup);
    EXPECT_FALSE(g_Assets.packFailed);
    EXPECT_EQ(g_Assets.packFile, 0);
    EXPECT_FALSE(g_Assets.keepPackOpen);

    // The sounds under IDs 1 to 8, every model loaded and measured, both font
    // packs.
    ASSERT_EQ(g_Assets.sounds.entries.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(g_Assets.sounds.entries[i].id, int32_t(i + 1)) << i;
    ASSERT_EQ(g_Assets.models.entries.size(), 7u);
    ASSERT_EQ(g_Assets.modelExtents.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(g_Assets.models.entries[i].name);
      EXPECT_TRUE(TYN::GetObjectExists(uint32_t(g_Assets.models.entries[i].id)));
      EXPECT_GT(g_Assets.modelExtents[i], 0);
    }
    EXPECT_EQ(g_FontPacks.packs.size(), 2u);
    EXPECT_EQ(g_LineBreak, "\r");

    // The beam strip: 0.1 wide, 1 long along +Z from its origin.
    const uint32_t beam = g_Game.beamObject;
    ASSERT_TRUE(TYN::GetObjectExists(beam));
    struct Extent {
      const char* axis;
      float min, max;
      float (*getMin)(unsigned int);
      float (*getMax)(unsigned int);
    };
    const Extent extents[] = {
        {"x", -0.05f, 0.05f, TYN::GetObjectSizeMinX, TYN::GetObjectSizeMaxX},
        {"z", 0.0f, 1.0f, TYN::GetObjectSizeMinZ, TYN::GetObjectSizeMaxZ},
    };
    for (const Extent& e : extents) {
      SCOPED_TRACE(e.axis);
      EXPECT_NEAR(e.getMin(beam), e.min, 1e-5f);
      EXPECT_NEAR(e.getMax(beam), e.max, 1e-5f);
    }

    EXPECT_EQ(g_Game.planets.modelNames, std::vector<std::string>{"sphere"});
    EXPECT_TRUE(TYN::GetObjectExists(g_ScratchObject.objectId));
    EXPECT_FLOAT_EQ(g_ScratchObject.size, 1);
    EXPECT_EQ(g_RawButtons.buttons.size(), 5u);
    EXPECT_FLOAT_EQ(g_Game.cameraLag, 20);
    EXPECT_EQ(g_Game.chaseYawSector, 0);

    // The gun sight centred on the virtual screen.
    const uint32_t sight = g_Game.sightSprite;
    ASSERT_TRUE(TYN::GetSpriteExists(sight));
    EXPECT_FLOAT_EQ(TYN::GetSpriteX(sight), 448);
    EXPECT_FLOAT_EQ(TYN::GetSpriteY(sight), 320);
    EXPECT_FLOAT_EQ(TYN::GetSpriteWidth(sight), 128);
    EXPECT_FLOAT_EQ(TYN::GetSpriteHeight(sight), 128);

    // The gauges, the target panel and the message strip, which starts faded
    // out.
    EXPECT_NE(g_Game.gauges.throttleBar, 0);
    EXPECT_NE(g_Game.targetPanel.shieldBar, 0);
    const HudPanel* strip = g_HudPanels.Find(g_Game.messages.panel);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(g_Game.messages.panel, int32_t(g_HudPanels.panels.size()) - 1);
    EXPECT_EQ(strip->kind, kScreenPanel);
    EXPECT_FLOAT_EQ(strip->width, 984);
    EXPECT_FLOAT_EQ(strip->height, 30);
    EXPECT_FLOAT_EQ(strip->x, 20);
    EXPECT_TRUE(strip->hoverTracking);
    ASSERT_EQ(strip->elements.size(), 1u);
    EXPECT_EQ(strip->elements[0].fadeMode, 2);
    EXPECT_FLOAT_EQ(strip->elements[0].textSize, 24);
    EXPECT_EQ(strip->elements[0].text, "");
  }
};

TEST_F(GamePlay, StartsOnThePackThenFliesPausesRestartsAndEndsOnEscape)
{
  StartGame();
  {
    SCOPED_TRACE("the start-up");
    ExpectStartedScene();
    ExpectRestartedWorld();
    ExpectNoReports();
  }
  // The warm-up generates the world in the first pass and enters playing.
  ASSERT_EQ(Passes(1), 0);
  ASSERT_EQ(g_Game.GetState(), kStatePlaying);
  EXPECT_TRUE(g_Universe.skyReady);

  // The shipped profile's keys fly the fighter: throttle up, then turn and
  // fire.
  const uint8_t parity = g_Game.frameParity;
  ASSERT_EQ(Passes(120, {kThrottleUp}), 0);
  EXPECT_GT(Player().throttle, 0);
  EXPECT_GT(Player().speed, 0);
  EXPECT_EQ(g_Game.frameParity, parity);  // toggled an even number of times
  ASSERT_EQ(Passes(60, {kYawRight, kFire}), 0);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);

  // Every frame ends with the camera back at its local offset, and the
  // camera's world position holds that offset on top of the ship's.
  const uint32_t camera = g_Game.cameraId;
  EXPECT_FLOAT_EQ(TYN::GetCameraX(camera), g_Game.cameraLocalOffset.x);
  EXPECT_FLOAT_EQ(TYN::GetCameraY(camera), g_Game.cameraLocalOffset.y);
  EXPECT_FLOAT_EQ(TYN::GetCameraZ(camera), g_Game.cameraLocalOffset.z);
  EXPECT_NEAR((g_Game.cameraWorldPos.z - Player().position.z).Value(), g_Game.cameraLocalOffset.z, 0.01f);

  // The smart pause: the countdown that the pause action starts pauses
  // after 30 playing frames.
  g_InputLayer.pauseCountdown = 30;
  ASSERT_EQ(Passes(29), 0);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);
  EXPECT_EQ(g_InputLayer.pauseCountdown, 1);
  ASSERT_EQ(Passes(1), 0);
  EXPECT_EQ(g_Game.GetState(), kStatePaused);

  // Nothing moves while paused.
  const BigPosition pausedAt = Player().position;
  const uint8_t pausedParity = g_Game.frameParity;
  ASSERT_EQ(Passes(20, {kThrottleUp}), 0);
  EXPECT_EQ(g_Game.GetState(), kStatePaused);
  EXPECT_FLOAT_EQ((Player().position.z - pausedAt.z).Value(), 0);
  EXPECT_EQ(g_Game.frameParity, pausedParity);

  // Resumed (as the pause action does), the ship flies on.
  g_Game.SetState(kStatePlaying);
  ASSERT_EQ(Passes(30), 0);
  EXPECT_GT(std::fabs((Player().position.z - pausedAt.z).Value()), 0);

  // A restart as the restart action makes it: the world built again, the
  // view kept, the warm-up once more, then playing.
  g_Game.viewMode = 0;
  g_Game.SetHudVisible(false);
  g_Game.Restart();
  g_Game.SetState(kStateWarmup);
  ExpectRestartedWorld();
  EXPECT_EQ(g_Game.viewMode, 0);
  EXPECT_FLOAT_EQ(g_Game.cameraBackOffset, -20);
  ASSERT_EQ(Passes(1), 0);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);
  ASSERT_EQ(Passes(30, {kThrottleUp}), 0);
  EXPECT_GT(Player().speed, 0);

  // P pauses at once with the smart pause off, and resumes; F9 restarts into
  // the warm-up.
  Passes(60, {kThrottleUp});
  Press(kPause);
  EXPECT_EQ(g_Game.GetState(), kStatePaused);
  Press(kPause);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);
  Passes(1, {kRestart});
  EXPECT_EQ(g_Game.GetState(), kStateWarmup);
  ExpectRestartedWorld();
  Passes(1);
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);

  // F12 writes the frame as the first free "Screenshot_<n>.png" of the write
  // folder.
  const std::string path = std::string(TYN::g_WriteFolder.GetStr()) + "Screenshot_1.png";
  std::filesystem::remove(path);
  Passes(10);
  Press(kScreenshot);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  EXPECT_FALSE(g_Game.screenshotRequested);
  std::filesystem::remove(path);

  // Escape ends the program at the end of the pass, without its frame.
  EXPECT_EQ(Passes(1, {VK_ESCAPE}), 1);
  ExpectNoReports();
}

// Without its pack the start-up shows the one message naming it and builds
// nothing more; the first pass ends the program without a frame.
TEST_F(GamePlay, WithoutThePackTheGameShowsOneMessageAndEnds)
{
  TearDown();
  tyn_test::CaptureReports(true);
  // Read and write folders with the settings and profile but without the
  // pack; App::Begin would set the program's folders again, so the start-up
  // runs alone.
  tyn_test::TempFolders folders;
  for (const char* file : {"config.txt", "keyboard.txt"}) {
    std::filesystem::copy_file(std::string(ORVANE_PROGRAM_DIR) + "/" + file, folders.readDir + file);
  }
  tyn_test::CatchMessageBoxes(true);
  tyn_test::CaughtMessageBoxes().clear();

  g_Game.Start();
  int frames = 0;
  static int* s_frames = &frames;
  TYN::FramePasses().Notifications = [] { ++*s_frames; };
  EXPECT_EQ(g_App.Loop(), 1);
  TYN::ResetFramePasses();

  ASSERT_EQ(tyn_test::CaughtMessageBoxes().size(), 1u);
  EXPECT_EQ(tyn_test::CaughtMessageBoxes()[0].rfind("The game's data file \"rp.pck\" was not found.", 0), 0u)
      << tyn_test::CaughtMessageBoxes()[0];
  tyn_test::CatchMessageBoxes(false);
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(g_Assets.packFailed);
  EXPECT_FALSE(g_Assets.keepPackOpen);
  EXPECT_EQ(g_Game.beamObject, 0u);
  EXPECT_TRUE(g_Game.entities.objects.empty());
  ExpectNoReports();
}

// Ships arrive at a station when the player comes close: flown there under
// the drive, the player finds other ships that fly their orders, and over
// a few hundred frames some of them fire.
TEST_F(GamePlay, OtherShipsFlyTheirOrdersAndFight)
{
  StartGame();
  ASSERT_EQ(play_test::Pass(), 0);
  const int32_t station = play_test::NavPointNamed("Earth Orbital");
  ASSERT_GE(station, 0);
  ASSERT_TRUE(play_test::TargetNavPoint(station));
  ASSERT_TRUE(play_test::FlyToNavPoint(station, 8000));

  bool sawShips = false, sawFiring = false;
  for (int frame = 0; frame < 600 && !(sawShips && sawFiring); ++frame) {
    ASSERT_EQ(play_test::Pass(), 0);
    for (size_t i = 0; i < g_Game.entities.objects.size(); ++i) {
      const SpaceObject& object = g_Game.entities.objects[i];
      if (int32_t(i) == g_Game.playerIndex || !object.alive || !object.isShip) continue;
      sawShips = sawShips || !object.orders.empty();
      sawFiring = sawFiring || object.firing;
    }
  }
  EXPECT_TRUE(sawShips);
  EXPECT_TRUE(sawFiring);
  ExpectNoReports();
}

}  // namespace
