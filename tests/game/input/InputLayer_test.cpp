// The input layer: the bindings that each game state allows, and the
// per-frame poll of keys, mouse and joysticks driven by window messages
// posted to the game window and by virtual joysticks, read back as the
// player's ship's controls (turn, spin, thrust, throttle, volleys, laser heat
// and sound), the binding menus' opening, and the chase camera's free look.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/input/Joystick.h"
#include "core/audio/Sound.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/controls/InputLayer.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "platform/windows/PlatformJoystick.h"
#include "scene3d/face/Objects.h"
#include "standin/joystick_testing.h"
#include "support/PostedFrames.h"
#include "support/TempFolders.h"

#include "PollTest.h"

namespace {

// ---------------------------------------------------------------- the active set

Binding Bound(int32_t action, int32_t context, bool enabled = true, int32_t device = kDeviceKeyboard)
{
  // Starts from a default Binding and sets the fields that decide whether the layer takes it up:
  // action, context, enabled and device.
  Binding b;
  b.action = action;
  b.context = context;
  b.enabled = enabled;
  b.device = device;
  // Both readings start at 1, as if held, so a test can tell a copy that was put to rest from one
  // that was merely copied.
  b.current = 1;
  b.previous = 1;
  return b;
}

// Drives RebuildActiveBindings and Reset directly, with no window messages. Both the layer and the
// game are globals, so each test writes its state into them and the fixture puts defaults back
// before and after.
class ActiveBindings : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The game is reset as well as the layer because RebuildActiveBindings picks bindings by
    // g_Game.state; a state left by another test would change the active set.
    g_Game = Game();
    layer = InputLayer();
  }
  void TearDown() override
  {
    layer = InputLayer();
    g_Game = Game();
  }

  // The actions of the active set, and which of them are allowed.
  std::vector<int32_t> Active() const
  {
    // Keeps the order of activeBindings, so a comparison with this list checks the order of the
    // copies as well as their membership.
    std::vector<int32_t> actions;
    for (const Binding& b : layer.activeBindings) actions.push_back(b.action);
    return actions;
  }
  // Being active and being allowed are separate: a binding can be in the active set with its
  // allowed flag off, and then it appears in Active() but not here.
  std::vector<int32_t> Allowed() const
  {
    std::vector<int32_t> actions;
    for (const Binding& b : layer.activeBindings)
      if (b.allowed) actions.push_back(b.action);
    return actions;
  }

  // A reference, so the assignments in SetUp and TearDown overwrite the global object itself and
  // do not rebind the name.
  InputLayer& layer = g_InputLayer;
};

// The bindings are global, so their context admits them in these four states and the differences
// come from the per-state rule on actions alone. State 4 and the restart keep the full set but
// allow nothing in it.
TEST_F(ActiveBindings, EachStateAllowsItsActions)
{
  // One binding for each action from 0 to 45, which makes 46, pushed in ascending order so that
  // the expected lists can be written in ascending order too.
  for (int32_t action = 0; action <= 45; ++action) layer.bindings.push_back(Bound(action, kContextGlobal));
  std::vector<int32_t> everyAction;
  for (int32_t action = 0; action <= 45; ++action) everyAction.push_back(action);
  // Playing allows actions 1 to 45; starting one past the beginning drops action 0, which is not
  // allowed in any of the states tried here.
  std::vector<int32_t> playing(everyAction.begin() + 1, everyAction.end());

  const struct {
    int32_t state;
    std::vector<int32_t> allowed;
  } cases[] = {
      {kStatePlaying, playing},
      {kStatePaused, {22, 23, 24, 25, 26, 27, 28, 29, 30, 35, 42, 43, 44}},
      {4, {}},
      {kStateRestart, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    g_Game.state = c.state;
    // Rebuilding replaces the earlier set and does not add to it: the second pass would otherwise
    // list 92 actions where 46 are expected.
    layer.RebuildActiveBindings();
    EXPECT_EQ(Active(), everyAction);
    EXPECT_EQ(Allowed(), c.allowed);
  }
}

// A binding enters the set when it is enabled and its context matches the state. The warm-up takes
// in nothing, not even global bindings, yet the countdown and the press suppression are still set
// there.
TEST_F(ActiveBindings, ContextsPickTheStatesAndTheCopiesStartAtRest)
{
  // Action 1 has context 0 and matches no state tried here. Action 5 is global but disabled, so it
  // has to be missing where action 2 is present. While paused that leaves 2, 4 and 22.
  layer.bindings = {Bound(1, 0),
                    Bound(2, kContextGlobal),
                    Bound(3, kContextPlaying),
                    Bound(4, kContextPaused),
                    Bound(5, kContextGlobal, false),
                    Bound(22, kContextPaused)};
  const struct {
    int32_t state;
    std::vector<int32_t> active;
  } cases[] = {
      {kStatePlaying, {2, 3}},
      {kStatePaused, {2, 4, 22}},
      {kStateWarmup, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    g_Game.state = c.state;
    // Both fields get the opposite of what the rebuild should leave, in each pass, so a rebuild
    // that skipped them could not pass on the values of the state before.
    layer.pauseCountdown = 12;
    layer.suppressPresses = false;
    layer.RebuildActiveBindings();
    EXPECT_EQ(Active(), c.active);
    EXPECT_EQ(layer.pauseCountdown, 0);
    EXPECT_TRUE(layer.suppressPresses);
    // The sources were made with readings of 1, so zeros here show that the copies were cleared.
    // In the warm-up the set is empty and this loop checks nothing.
    for (const Binding& b : layer.activeBindings) {
      EXPECT_EQ(b.current, 0);
      EXPECT_EQ(b.previous, 0);
    }
  }
  // The profile's own records keep their readings.
  EXPECT_EQ(layer.bindings[1].current, 1);
}

// The flag is worked out again from the set on each rebuild in the playing and paused states, so
// it can go either way: a keyboard throttle turns a stale true off, and adding a controller axis
// turns it on.
TEST_F(ActiveBindings, AControllerAxisOnTheThrottleMakesItAbsolute)
{
  g_Game.state = kStatePlaying;
  layer.bindings = {Bound(kActionThrottle, kContextPlaying, true, kDeviceKeyboard)};
  layer.throttleOnAxis = true;
  layer.RebuildActiveBindings();
  EXPECT_FALSE(layer.throttleOnAxis);

  layer.bindings.push_back(Bound(kActionThrottle, kContextPlaying, true, kDeviceControllerAxis));
  layer.RebuildActiveBindings();
  EXPECT_TRUE(layer.throttleOnAxis);
  // Paused, the axis is not in the set; in the warm-up nothing is, and the
  // flag stays as it was.
  g_Game.state = kStatePaused;
  layer.RebuildActiveBindings();
  EXPECT_FALSE(layer.throttleOnAxis);
  // Set by hand, since the paused rebuild has just cleared it; only from true can the next rebuild
  // show that the warm-up leaves the flag alone.
  layer.throttleOnAxis = true;
  g_Game.state = kStateWarmup;
  layer.RebuildActiveBindings();
  EXPECT_TRUE(layer.throttleOnAxis);
}

// Reset separates what the player is doing from how the layer is set up. Control values go to
// rest, while the bindings, the controllers, the scan filter and the two flags for the throttle
// and for presses survive.
TEST_F(ActiveBindings, ResetClearsTheControlsAndKeepsTheProfile)
{
  layer.bindings.resize(2);
  layer.controllers.resize(1);
  layer.lateralThrust = 1;
  layer.verticalThrust = 2;
  layer.probeState = 2;
  layer.drift = true;
  layer.driftSpeed = 4;
  layer.driftAngles = Vector3(1, 2, 3);
  layer.laserHeat = 50;
  layer.autopilotState = kAutopilotEngaged;
  layer.yaw = layer.pitch = layer.roll = layer.vertical = layer.lateral = 0.5f;
  layer.cameraX = layer.cameraY = layer.cameraZ = layer.cameraDistance = 0.5f;
  // The history of recent choices must be emptied along with the shares, which is checked
  // separately below because it is a list and not a number.
  layer.pips.recent = {1, 3};
  layer.pips.systems = layer.pips.weapons = 1;
  layer.pauseCountdown = 9;
  layer.scanFilter = kScanFriendly;
  layer.throttleOnAxis = true;
  layer.suppressPresses = true;
  layer.Reset();
  for (float value : {layer.lateralThrust, layer.verticalThrust, layer.driftSpeed, layer.driftAngles.x,
                      layer.driftAngles.y, layer.driftAngles.z, layer.laserHeat, layer.yaw, layer.pitch,
                      layer.roll, layer.vertical, layer.lateral, layer.cameraX, layer.cameraY, layer.cameraZ,
                      layer.cameraDistance, layer.pips.engines, layer.pips.weapons, layer.pips.systems})
    EXPECT_EQ(value, 0);
  EXPECT_EQ(layer.probeState, 0);
  EXPECT_FALSE(layer.drift);
  EXPECT_EQ(layer.autopilotState, kAutopilotOff);
  EXPECT_TRUE(layer.pips.recent.empty());
  EXPECT_EQ(layer.pauseCountdown, 0);
  // From here on the checks are for values that must survive. Each was set to something the test
  // can recognise, so a Reset that assigned a fresh InputLayer would fail.
  EXPECT_EQ(layer.bindings.size(), 2u);
  EXPECT_EQ(layer.controllers.size(), 1u);
  EXPECT_EQ(layer.scanFilter, kScanFriendly);
  EXPECT_TRUE(layer.throttleOnAxis);
  EXPECT_TRUE(layer.suppressPresses);
}

// ---------------------------------------------------------------- the poll

using namespace input_test;

// A held key moves the axis 1/32 of the remaining way to its full rate each frame: yaw' = yaw *
// 31/32 - 1/32, so -0.03125 is followed by -0.0302734375 - 0.03125 = -0.0615234375. Released, only
// the factor 31/32 is left.
TEST_F(Poll, AHeldKeyTurnsTowardsItsFullRateAndDecaysWhenReleased)
{
  Load("mode = Playing\nbind = type: Keyboard | value: 65 | cat: Yaw | sub: Dec\n");
  // Spin follows the new yaw and decays at the same rate: spin' = spin * 31/32 + 12.5 * yaw. In
  // the second frame that is -0.37841796875 - 0.76904296875 = -1.1474609375.
  const struct {
    float yaw;
    float spinY;
  } frames[] = {
      {-0.03125f, -0.390625f},
      {-0.0615234375f, -1.1474609375f},
      {-0.090850830078125f, -2.2472381591796875f},
  };
  Frame({{WM_KEYDOWN, 'A'}});
  for (size_t n = 0; n < 3; ++n) {
    // The first pass checks the frame that pressed the key. Later frames carry no message, so the
    // key has to stay held from one frame to the next until its WM_KEYUP.
    if (n) Frame();
    EXPECT_FLOAT_EQ(layer.yaw, frames[n].yaw) << n;
    EXPECT_FLOAT_EQ(Ship().spin.y, frames[n].spinY) << n;
  }
  // Yaw starts to fall back at once, but the ship spins faster still, from -2.247 to -3.277,
  // because the remaining yaw adds more than the decay takes away.
  Frame({{WM_KEYUP, 'A'}});
  EXPECT_FLOAT_EQ(layer.yaw, -0.0880117416381836f);
  EXPECT_FLOAT_EQ(Ship().spin.y, -3.277158737182617f);
  EXPECT_EQ(tyn_test::LastError(), "");
}

// The axes are summed even for a dead ship, and only their effect on the ship is held back. When
// paused, the global yaw key L is still in the active set, but its action is not allowed, so yaw
// stays 0.
TEST_F(Poll, KeysFlyTheShipWhilePlayingAndOnlyTheCameraWhilePaused)
{
  Load(
      "mode = Playing\n"
      "bind = type: Keyboard | value: 68 | cat: Yaw | sub: Inc\n"
      "bind = type: Keyboard | value: 87 | cat: Pitch | sub: Dec\n"
      "bind = type: Keyboard | value: 69 | cat: Roll | sub: Inc\n"
      "bind = type: Keyboard | value: 82 | cat: Vertical | sub: Dec\n"
      "bind = type: Keyboard | value: 39 | cat: Lateral | sub: Inc\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 76 | cat: Yaw | sub: Inc\n"
      "bind = type: Keyboard | value: 104 | cat: CameraRotateX | sub: Inc\n");
  struct Case {
    const char* what;
    int32_t state;
    bool alive;
    float yaw, pitch, roll, vertical, lateral;
    Vector3 spin;
    float lateralThrust, verticalThrust;
  };
  const float k = kSteps;
  // Thrust is the axis times the engine share 0.15 of acceleration 2.
  const float thrust = k * 0.3f;
  // Signs differ between axis and effect: a negative pitch gives positive spin.x, a positive roll
  // gives negative spin.z, and a negative vertical gives positive thrust. Two yaw keys give 2/32,
  // hence a spin of 12.5 * 2/32 = 0.78125, twice that of the others.
  const Case cases[] = {
      {"playing: two yaw keys sum, spin follows", kStatePlaying, true, 2 * k, -k, k, -k, k,
       Vector3(0.390625f, 0.78125f, -0.390625f), thrust, thrust},
      {"a dead ship is neither turned nor pushed", kStatePlaying, false, 2 * k, -k, k, -k, k, Vector3(), 0,
       0},
      {"paused: flight axes are not summed", kStatePaused, true, 0, 0, 0, 0, 0, Vector3(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.state = c.state;
    // The expected values are those of a first frame from rest; axes or spin left from the case
    // before would add 31/32 of themselves.
    Rest();
    Ship().alive = c.alive;
    Frame({{WM_KEYDOWN, 'D'},
           {WM_KEYDOWN, 'W'},
           {WM_KEYDOWN, 'E'},
           {WM_KEYDOWN, 'R'},
           {WM_KEYDOWN, VK_RIGHT},
           {WM_KEYDOWN, 'L'},
           {WM_KEYDOWN, VK_NUMPAD8}});
    EXPECT_FLOAT_EQ(layer.yaw, c.yaw);
    EXPECT_FLOAT_EQ(layer.pitch, c.pitch);
    EXPECT_FLOAT_EQ(layer.roll, c.roll);
    EXPECT_FLOAT_EQ(layer.vertical, c.vertical);
    EXPECT_FLOAT_EQ(layer.lateral, c.lateral);
    EXPECT_FLOAT_EQ(layer.cameraX, 0.125f);  // allowed in both states
    EXPECT_FLOAT_EQ(Ship().spin.x, c.spin.x);
    EXPECT_FLOAT_EQ(Ship().spin.y, c.spin.y);
    EXPECT_FLOAT_EQ(Ship().spin.z, c.spin.z);
    EXPECT_FLOAT_EQ(layer.lateralThrust, c.lateralThrust);
    EXPECT_FLOAT_EQ(layer.verticalThrust, c.verticalThrust);
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

// A held key steps the throttle by 1 each frame, whereas the wheel counts for the frame in which
// it turned and by 1 however many notches came. The result is kept within -50 to 100.
TEST_F(Poll, ThrottleStepsWhileHeldAndStopsAtItsBounds)
{
  Load(
      "mode = Playing\n"
      "bind = type: Keyboard | value: 38 | cat: Throttle | sub: Inc\n"
      "bind = type: Keyboard | value: 40 | cat: Throttle | sub: Dec\n"
      "bind = type: MouseWheel | value: 1 | cat: Throttle | sub: Inc\n"
      "bind = type: MouseWheel | value: 2 | cat: Throttle | sub: Dec\n");
  // Each case runs three frames but gets its messages in the first. A held key thus goes from 10
  // to 13, one wheel notch from 10 to 11, and 99 and -48 would pass their bounds if they were not
  // stopped.
  const struct {
    const char* what;
    float start;
    tyn_test::Frame messages;  // in the first of three frames
    float throttle;
  } cases[] = {
      {"up held", 10, {{WM_KEYDOWN, VK_UP}}, 13},
      {"up stops at 100", 99, {{WM_KEYDOWN, VK_UP}}, 100},
      {"down stops at -50", -48, {{WM_KEYDOWN, VK_DOWN}}, -50},
      {"one notch of the wheel up", 10, {{WM_MOUSEWHEEL, Wheel(1)}}, 11},
      {"two notches down in one frame", 10, {{WM_MOUSEWHEEL, Wheel(-2)}}, 9},
      {"no input keeps the throttle", 37, {}, 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    Ship().throttle = c.start;
    Frame(c.messages);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Ship().throttle, c.throttle);
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

// The heat is tested once before the volley and not for each mount, so it can overshoot 100. Each
// mount that fires adds 1.5 and starts a cooldown of 10; a frame without fire takes off 0.1, down
// to 0.
TEST_F(Poll, VolleysFireFromReadyMountsUntilTheLasersAreHot)
{
  Load(
      "mode = Playing\n"
      "bind = type: Keyboard | value: 32 | cat: Fire1\n"
      "bind = type: MouseButton | value: 1 | cat: Fire1\n");
  // From 99, two mounts add 3 and the heat ends at 102. With one mount still cooling down only 1.5
  // is added. At exactly 100 the held key is ignored and the frame counts as cooling, which gives
  // 99.9.
  const struct {
    const char* what;
    float heat;
    int32_t cooldowns[2];
    tyn_test::Frame messages;
    float heatAfter;
    int32_t cooldownsAfter[2];
    bool fired;
  } cases[] = {
      {"both mounts fire", 0, {0, 0}, {{WM_KEYDOWN, VK_SPACE}}, 3, {10, 10}, true},
      {"at 99 the whole volley still fires", 99, {0, 0}, {{WM_KEYDOWN, VK_SPACE}}, 102, {10, 10}, true},
      {"at 100 nothing fires and the lasers cool",
       100,
       {0, 0},
       {{WM_KEYDOWN, VK_SPACE}},
       99.9f,
       {0, 0},
       false},
      {"a mount cooling down stays out", 0, {5, 0}, {{WM_KEYDOWN, VK_SPACE}}, 1.5f, {5, 10}, true},
      {"the left mouse button fires", 0, {0, 0}, {{WM_LBUTTONDOWN, 0}}, 3, {10, 10}, true},
      {"no fire: the lasers cool", 3, {0, 0}, {}, 2.9f, {0, 0}, false},
      {"cooling stops at 0", 0.05f, {0, 0}, {}, 0, {0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    // The instance is stopped before its handle is cleared; once the handle is 0 the layer could
    // no longer stop it, and it would play on into later cases.
    if (layer.laserSound) TYN::StopSoundInstance(layer.laserSound);
    layer.laserSound = 0;
    layer.laserSoundTimer = 0;
    layer.laserHeat = c.heat;
    for (size_t m = 0; m < 2; ++m) Ship().mounts[m].cooldown = c.cooldowns[m];
    Frame(c.messages);
    EXPECT_FLOAT_EQ(layer.laserHeat, c.heatAfter);
    // The mount that started at 5 is still at 5, so the poll does not count cooldowns down; it
    // reads them and starts new ones.
    for (size_t m = 0; m < 2; ++m) EXPECT_EQ(Ship().mounts[m].cooldown, c.cooldownsAfter[m]) << m;
    EXPECT_EQ(Ship().firing, c.fired);
    EXPECT_EQ(layer.laserSound != 0, c.fired);
    // The timer is set to 120 by a volley, and the sound belongs to the volley as a whole, not to
    // each mount.
    EXPECT_EQ(layer.laserSoundTimer, c.fired ? 120 : 0);
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

// The layer holds one sound at a time. A new volley replaces it, and frames without fire count its
// timer down until the sound is stopped and the handle is 0 again.
TEST_F(Poll, TheLaserSoundStopsAfter120FramesOfCooling)
{
  Load("mode = Playing\nbind = type: Keyboard | value: 32 | cat: Fire1\n");
  // Counted relative to what is already playing, so that instances from elsewhere do not upset the
  // checks.
  unsigned int playing = TYN::g_SoundInstances.GetCount();
  Frame({{WM_KEYDOWN, VK_SPACE}});
  ASSERT_NE(layer.laserSound, 0u);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(layer.laserSound), 1);
  EXPECT_EQ(TYN::g_SoundInstances.GetCount(), playing + 1);

  // The next volley stops the sound of the last.
  for (WeaponMount& mount : Ship().mounts) mount.cooldown = 0;
  // Space is still held, so no message is needed. The cooldowns had to be cleared by hand, or the
  // mounts would have stayed out and no second volley would have come.
  Frame();
  EXPECT_EQ(TYN::GetSoundInstancePlaying(layer.laserSound), 1);
  EXPECT_EQ(TYN::g_SoundInstances.GetCount(), playing + 1);

  TYN::ClearKeyStates();
  // High enough that 120 frames of cooling do not reach 0, where the drop would be cut short and
  // could not be measured.
  layer.laserHeat = 50;
  // This makes 119 polls, one short of the timer's 120, so the sound must still be there with 1
  // left; the single poll after the loop ends it. The released key must not fire again, as that
  // would restart the timer.
  for (int frame = 1; frame < 120; ++frame) layer.PollAndApply(Ship(), 0);
  EXPECT_NE(layer.laserSound, 0u);
  EXPECT_EQ(layer.laserSoundTimer, 1);
  layer.PollAndApply(Ship(), 0);
  EXPECT_EQ(layer.laserSound, 0u);
  // 120 frames at 0.1 each take 12 from 50. The tolerance allows for rounding that builds up over
  // the repeated subtraction.
  EXPECT_NEAR(layer.laserHeat, 38.0f, 1e-3);
}

// Each mouse axis runs from -1 to 1 across the window, with up positive, and is held at those ends
// when the pointer is outside. The reading is then eased in like a key, so one frame gives 1/32 of
// it. Mouse axis number 3 reads 0.
TEST_F(Poll, TheMouseAxesReadThePointerFromTheMiddleOfTheScreen)
{
  Load(
      "mode = Playing\n"
      "bind = type: MouseAxis | value: 1 | cat: Yaw\n"
      "bind = type: MouseAxis | value: 2 | cat: Pitch\n"
      "bind = type: MouseAxis | value: 1 | cat: Roll | inv: 1\n"
      "bind = type: MouseAxis | value: 3 | cat: Lateral\n");
  // The 320 x 240 window shows the 1024 x 768 virtual screen.
  const struct {
    int x, y;
    float across, up;
  } cases[] = {
      {160, 120, 0, 0},      {0, 0, -1, 1},           {-40, 300, -1, -1}, {320, 240, 1, -1},
      {240, 60, 0.5f, 0.5f}, {80, 180, -0.5f, -0.5f}, {500, -10, 1, 1},
  };
  // At (240, 60) the pointer is 80 of 160 pixels right of the middle and 60 of 120 above it, so
  // both axes read 0.5. At (-40, 300) it is past two edges and both read -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    Rest();
    Frame({{WM_MOUSEMOVE, 0, At(c.x, c.y)}});
    EXPECT_FLOAT_EQ(layer.yaw, c.across * kSteps);
    EXPECT_FLOAT_EQ(layer.pitch, c.up * kSteps);
    EXPECT_FLOAT_EQ(layer.roll, -c.across * kSteps);
    EXPECT_FLOAT_EQ(layer.lateral, 0);
  }
}

// A menu stays open for as long as its own binding is held. Keys stay down between the frames
// here, so each step adds to the keys pressed before it.
TEST_F(Poll, AHeldMenuBindingOpensItsMenuAndOnlyItsBindingsCount)
{
  Load(
      "menu = name: Ship | action: Camera\n"
      "menu = name: Other\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 77 | cat: Menu | menu: 0\n"
      "bind = type: Keyboard | value: 78 | cat: Menu | menu: 1\n"
      "bind = type: Keyboard | value: 79 | cat: Menu\n"
      "mode = Playing\n"
      "bind = type: Keyboard | value: 32 | cat: Fire1\n"
      "bind = type: Keyboard | value: 70 | cat: Fire1 | menu: 0\n"
      "bind = type: Keyboard | value: 68 | cat: Yaw | sub: Inc | menu: 1\n"
      "bind = type: Keyboard | value: 38 | cat: Throttle | sub: Inc\n");
  // A menu binding without a menu opens nothing.
  Frame({{WM_KEYDOWN, 'O'}});
  // A selection of -1 means that no menu is open; 0 is already the first menu of the profile.
  EXPECT_EQ(layer.menu.selection, -1);
  EXPECT_FALSE(layer.menu.keepOpen);

  Frame({{WM_KEYDOWN, 'M'}});
  EXPECT_EQ(layer.menu.selection, 0);
  // The other menu's binding held as well opens nothing more.
  Frame({{WM_KEYDOWN, 'N'}});
  EXPECT_EQ(layer.menu.selection, 0);

  // While it is open only its fire binding fires, the throttle does not
  // step, and axes of any menu turn the ship.
  Frame({{WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, 'D'}});
  // Space fires and the up key steps the throttle when no menu is open, so zeros show that the
  // open menu shuts them out. D belongs to menu 1 and still turns the ship while menu 0 is open.
  EXPECT_FLOAT_EQ(layer.laserHeat, 0);
  EXPECT_FLOAT_EQ(Ship().throttle, 0);
  EXPECT_FLOAT_EQ(layer.yaw, kSteps);
  Frame({{WM_KEYDOWN, 'F'}});
  // F is bound to the open menu, so it fires a full volley: two mounts at 1.5 each.
  EXPECT_FLOAT_EQ(layer.laserHeat, 3);

  // Nor does it keep the menu open: released, the menu closes, and then the
  // other binding opens its own.
  Frame({{WM_KEYUP, 'M'}});
  // N is still held, but closing one menu and opening another takes two polls: this one ends at -1
  // and the next one selects menu 1.
  EXPECT_EQ(layer.menu.selection, -1);
  Frame();
  EXPECT_EQ(layer.menu.selection, 1);

  // The rows of a built panel name their actions; a row it lacks none.
  layer.menu.rowActions = {kActionHud, kActionFire1};
  EXPECT_EQ(layer.menu.RowAction(1), kActionFire1);
  // An index past the end or below 0 gives action 0, so a caller can pass the row under the
  // pointer even when there is none.
  EXPECT_EQ(layer.menu.RowAction(2), 0);
  EXPECT_EQ(layer.menu.RowAction(-1), 0);
}

// Camera axes ease faster than flight axes, by 1/8 of the remaining way each frame, and their
// value is added to the angle or zoom each frame.
TEST_F(Poll, TheChaseCameraLooksAndZoomsWithItsAxes)
{
  Load(
      "mode = Global\n"
      "bind = type: Keyboard | value: 104 | cat: CameraRotateX | sub: Inc\n"
      "bind = type: Keyboard | value: 107 | cat: CameraDist | sub: Inc\n"
      "bind = type: Keyboard | value: 109 | cat: CameraDist | sub: Dec\n");
  g_Game.viewMode = 0;
  Frame({{WM_KEYDOWN, VK_NUMPAD8}, {WM_KEYDOWN, VK_ADD}});
  Frame();
  // The axis is 0.125 in the first frame and 0.125 * 7/8 + 0.125 = 0.234375 in the second; their
  // sum is 0.359375, for the look and the zoom alike.
  EXPECT_NEAR(g_Game.freeLookAngles.x, 0.359375f, 1e-4);
  EXPECT_NEAR(g_Game.freeLookAngles.y, 0, 1e-4);
  EXPECT_NEAR(g_Game.freeLookAngles.z, 0, 1e-4);
  EXPECT_FLOAT_EQ(g_Game.zoomOffset, 0.359375f);

  // The zoom stays between -200 and 20.
  g_Game.zoomOffset = 19.9f;
  // The distance key is still held, and its axis now adds about 0.33, which would take 19.9 past
  // 20.
  Frame();
  EXPECT_FLOAT_EQ(g_Game.zoomOffset, 20);
  Rest();
  g_Game.zoomOffset = -199.95f;
  // From rest the first step is -0.125, enough to take -199.95 beyond -200.
  Frame({{WM_KEYDOWN, VK_SUBTRACT}});
  EXPECT_FLOAT_EQ(g_Game.zoomOffset, -200);

  // In the cockpit the camera keeps its angles and zoom.
  g_Game.viewMode = 1;
  // The angles gathered in the chase view are kept for comparison: the rotate key is pressed next,
  // and with viewMode 1 it must not move them.
  Vector3 angles = g_Game.freeLookAngles;
  Frame({{WM_KEYDOWN, VK_NUMPAD8}});
  EXPECT_FLOAT_EQ(g_Game.freeLookAngles.x, angles.x);
  EXPECT_FLOAT_EQ(g_Game.zoomOffset, -200);
  EXPECT_EQ(tyn_test::LastError(), "");
}

// With no bindings loaded, space and the left button do nothing, but the upkeep of each poll goes
// on: flight axes keep 31/32, camera axes 7/8, and the lasers cool by 0.1. The throttle has no
// decay and stays at 60.
TEST_F(Poll, WithoutAProfileTheAxesDecayAndTheShipKeepsItsThrottle)
{
  layer.yaw = 0.5f;
  layer.cameraDistance = 0.8f;
  layer.laserHeat = 1;
  Ship().throttle = 60;
  Frame({{WM_KEYDOWN, VK_SPACE}, {WM_LBUTTONDOWN, 0}});
  EXPECT_FLOAT_EQ(layer.yaw, 0.5f * 31 / 32);
  EXPECT_FLOAT_EQ(layer.cameraDistance, 0.7f);
  EXPECT_FLOAT_EQ(layer.laserHeat, 0.9f);
  EXPECT_FLOAT_EQ(Ship().throttle, 60);
  EXPECT_EQ(layer.laserSound, 0u);
}

// Covers choosing a profile by the setting "auto" as well as reading the pad. The virtual pad must
// be attached and detected before the profile is selected, so that the profile's controller can be
// matched to slot 1.
TEST_F(Poll, AnXInputPadFliesTheShipWithAutoProfile)
{
  int pad = standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before SelectProfile looks for it.
  std::ofstream(std::string(TYN::g_ReadFolder.GetStr()) + "xinput.txt", std::ios::binary)
      << "ctl = name: XInput Device\n"
         "mode = Playing\n"
         "bind = type: ControllerAxis | ctl: 0 | value: 1 | cat: Yaw\n"
         "bind = type: ControllerAxis | ctl: 0 | value: 2 | cat: Pitch | inv: 1\n"
         "bind = type: ControllerButton | ctl: 0 | value: 6 | cat: Lateral | sub: Inc\n"
         "bind = type: ControllerButton | ctl: 0 | value: 1 | cat: Fire1\n"
         "bind = type: ControllerPOV | ctl: 0 | value: 1 | cat: Roll\n"
         "bind = type: Keyboard | value: 38 | cat: Throttle | sub: Inc\n"
         "bind = type: ControllerAxis | ctl: 0 | value: 6 | cat: Throttle\n";
  SettingsValue setting;
  setting.SetKey("Profile");
  setting.SetValue("auto");
  g_Game.settings.Add(setting);
  layer.SelectProfile();
  ASSERT_EQ(layer.controllers.size(), 1u);
  ASSERT_EQ(layer.controllers[0].slot, 1);
  Start();
  ASSERT_TRUE(layer.throttleOnAxis);

  // Full deflection of the pad's stick reads 32767/32768, just short of 1, and EXPECT_FLOAT_EQ is
  // tight enough to tell the two apart.
  const float stick = 32767.0f / 32768.0f * kSteps;
  struct Case {
    const char* what;
    int axis;  // -1: none
    short value;
    int button;  // -1: none
    bool upKey;
    float yaw, pitch, lateral, heat, throttle;
  };
  // With the throttle on an axis, the trigger's position is the throttle, so a trigger at rest
  // gives 0 in the other cases too. The stick value 4000 is about 0.12 of full travel and reads 0.
  const Case cases[] = {
      {"left stick right yaws", standin::kPadLeftX, 32767, -1, false, stick, 0, 0, 0, 0},
      {"left stick up pitches, inverted", standin::kPadLeftY, -32768, -1, false, 0, stick, 0, 0, 0},
      {"inside the dead zone nothing turns", standin::kPadLeftX, 4000, -1, false, 0, 0, 0, 0, 0},
      {"the right shoulder strafes", -1, 0, standin::kPadRightShoulder, false, 0, 0, kSteps, 0, 0},
      {"A fires", -1, 0, standin::kPadA, false, 0, 0, 0, 3, 0},
      {"the right trigger sets the throttle", standin::kPadRightTrigger, 32767, -1, false, 0, 0, 0, 0, 100},
      {"the trigger comes last: a held key does not step", -1, 0, -1, true, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    ReleasePad(pad);
    if (c.axis >= 0) standin::SetVirtualAxis(pad, c.axis, c.value);
    if (c.button >= 0) standin::SetVirtualButton(pad, c.button, true);
    // Neither 0 nor 100, so each case shows that the trigger has overwritten the throttle. A held
    // key that stepped would otherwise have shown as 31.
    Ship().throttle = 30;
    EndFrame();  // the engine reads the pad
    Frame(c.upKey ? tyn_test::Frame{{WM_KEYDOWN, VK_UP}} : tyn_test::Frame{});
    EXPECT_FLOAT_EQ(layer.yaw, c.yaw);
    EXPECT_FLOAT_EQ(layer.pitch, c.pitch);
    EXPECT_FLOAT_EQ(layer.lateral, c.lateral);
    EXPECT_FLOAT_EQ(layer.laserHeat, c.heat);
    EXPECT_FLOAT_EQ(Ship().throttle, c.throttle);
    // The engine reports a pad's hats as 0, up: hat 0 up reads held.
    EXPECT_FLOAT_EQ(layer.roll, kSteps);
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

// Hats are numbered in fours, clockwise from up: 2 is right and 4 is left on the first hat, and 5
// is up on the second. A slider acts as a switch here, held or not, by its binding's threshold.
TEST_F(Poll, AJoysticksAxesHatsAndSlidersSteer)
{
  int stick =
      standin::AttachVirtualJoystick({standin::kTypeFlightStick, 8, 12, 1, 0x1234, 0x0003, "Flight Stick"});
  ASSERT_GE(stick, 0);
  Detect();
  Load(
      "ctl = name: flight stick\n"
      "mode = Playing\n"
      "bind = type: ControllerAxis | ctl: 0 | value: 1 | cat: Roll | inv: 1\n"
      "bind = type: ControllerAxis | ctl: 0 | value: 2 | cat: Pitch\n"
      "bind = type: ControllerPOV | ctl: 0 | value: 2 | cat: Lateral | sub: Inc\n"
      "bind = type: ControllerPOV | ctl: 0 | value: 4 | cat: Lateral | sub: Dec\n"
      "bind = type: ControllerPOV | ctl: 0 | value: 5 | cat: Vertical\n"
      "bind = type: ControllerSlider | ctl: 0 | value: 1 | cat: Yaw\n"
      // Inputs numbered at the end of the range read nothing.
      "bind = type: ControllerPOV | ctl: 0 | value: -2147483648 | cat: Yaw\n"
      "bind = type: ControllerSlider | ctl: 0 | value: -2147483648 | cat: Yaw\n",
      "sticks");
  ASSERT_EQ(layer.controllers[0].slot, 1);
  // The two bindings with extreme input numbers are counted as well: they are kept in the set and
  // must simply read nothing, which each expected yaw below also checks.
  ASSERT_EQ(layer.activeBindings.size(), 8u);

  struct Case {
    const char* what;
    int axis;
    short value;
    unsigned char hat;
    float threshold;  // of the slider binding
    float roll, pitch, lateral, yaw;
  };
  const float k = kSteps;
  // The two ends of the stick differ slightly: 32767 reads as exactly 1, while -32768 reads as
  // -32767/32768. A slider counts as held only with a threshold above 0 that it has passed, and
  // then gives the full step k, like a key.
  const Case cases[] = {
      {"the stick right rolls, inverted", 0, 32767, standin::kHatCentred, 0, -k, 0, 0, 0},
      {"the stick forward pitches", 1, -32768, standin::kHatCentred, 0, 0, -32767.0f / 32768.0f * k, 0, 0},
      {"a little off the middle is in the dead zone", 0, 4000, standin::kHatCentred, 0, 0, 0, 0, 0},
      {"the hat right strafes right", -1, 0, standin::kHatRight, 0, 0, 0, k, 0},
      {"the hat left strafes left", -1, 0, standin::kHatLeft, 0, 0, 0, -k, 0},
      {"a diagonal is no direction", -1, 0, standin::kHatRight | standin::kHatDown, 0, 0, 0, 0, 0},
      {"the hat up is bound to nothing", -1, 0, standin::kHatUp, 0, 0, 0, 0, 0},
      {"a slider without a threshold reads nothing", 6, 32767, standin::kHatCentred, 0, 0, 0, 0, 0},
      {"a slider past its threshold counts as held", 6, 32767, standin::kHatCentred, 0.5f, 0, 0, 0, k},
      {"a slider short of its threshold does not", 6, 8000, standin::kHatCentred, 0.5f, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    // The virtual stick keeps its last values, so each axis is centred before the case moves its
    // own.
    for (int axis = 0; axis < 8; ++axis) standin::SetVirtualAxis(stick, axis, 0);
    if (c.axis >= 0) standin::SetVirtualAxis(stick, c.axis, c.value);
    standin::SetVirtualHat(stick, 0, c.hat);
    // Index 5 is the first slider binding, as the active set keeps the order of the profile. The
    // copy is changed because it is the one the poll reads; another rebuild would replace it.
    layer.activeBindings[5].threshold = c.threshold;
    EndFrame();
    Frame();
    EXPECT_FLOAT_EQ(layer.roll, c.roll);
    EXPECT_FLOAT_EQ(layer.pitch, c.pitch);
    EXPECT_FLOAT_EQ(layer.lateral, c.lateral);
    EXPECT_FLOAT_EQ(layer.yaw, c.yaw);
    EXPECT_FLOAT_EQ(layer.vertical, 0);  // the stick's second hat reads centred
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

// Each pair holds whether the button is down now and whether it was down at the poll before, so a
// press reads as true, false and a release as false, true for one poll.
TEST_F(Poll, RawButtonsFollowTheMouse)
{
  RawButtons& raw = g_RawButtons;
  raw = RawButtons();
  raw.Poll();  // no pairs yet: only the position
  EXPECT_TRUE(raw.buttons.empty());
  raw.buttons.assign(5, {false, false});
  // The press first: the capture it starts brings the system's pointer.
  Dispatch({{WM_RBUTTONDOWN, 0}});
  // The 320 x 240 window is scaled to 1024 x 768, a factor of 3.2: 80 becomes 256 and 60 becomes
  // 192.
  Dispatch({{WM_MOUSEMOVE, 0, At(80, 60)}});
  raw.Poll();
  EXPECT_FLOAT_EQ(raw.x, 256);
  EXPECT_FLOAT_EQ(raw.y, 192);
  std::vector<std::pair<bool, bool>> expected(5, {false, false});
  // Index 1 is the right button. The whole list is compared, so the other four pairs must stay
  // false.
  expected[1] = {true, false};
  EXPECT_EQ(raw.buttons, expected);
  // Polling again with no new message moves the current reading into the previous one, which is
  // how a held button differs from a fresh press.
  raw.Poll();
  expected[1] = {true, true};
  EXPECT_EQ(raw.buttons, expected);
  Dispatch({{WM_RBUTTONUP, 0}});
  raw.Poll();
  expected[1] = {false, true};
  EXPECT_EQ(raw.buttons, expected);
  raw = RawButtons();
}

}  // namespace
