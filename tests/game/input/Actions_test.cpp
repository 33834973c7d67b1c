// The action dispatch: which actions the control state allows and the
// messages of refusals, the throttle steps, drift and its sound, the
// autopilot's states and throttle governor, targeting orders and filters,
// the camera, HUD and pip actions, pause, restart and screenshot by game
// state, and a binding menu closed by the input layer's reset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/SpaceAudioTest.h"
#include "game/ai/ShipAI.h"
#include "game/assets/Assets.h"
#include "game/objects/Geometry.h"

namespace {

using tyn_test::SpaceAudioTest;

constexpr float kBeepLevel = 0.5f * 0.8f;         // the beep at volume 80
constexpr float kEngineStopLevel = 0.5f * 0.05f;  // "enginestop.wav" at volume 5

class Actions : public SpaceAudioTest {
 protected:
  void SetUp() override
  {
    SpaceAudioTest::SetUp();
    MakeSound(kSoundBeep, 0.5f);
    MakeSound(kSoundEngineStop, 0.5f);
    g_Assets = Assets();
    player = AddEntity(kKindFighter, Vector3());
    g_CameraState.focusIndex = player;
    g_Game.state = kStatePlaying;
  }
  void TearDown() override
  {
    g_Assets = Assets();
    SpaceAudioTest::TearDown();
  }

  static SpaceObject& Ship() { return Entity(0); }
  static InputLayer& Input() { return g_InputLayer; }

  // The codes queued since the last call.
  static std::vector<int32_t> Messages()
  {
    std::vector<int32_t> codes;
    for (const MessageEntry& entry : g_HudState.messages.entries) codes.push_back(entry.code);
    g_HudState.messages.entries.clear();
    return codes;
  }

  // The level of what plays now; then silence.
  static float Playing()
  {
    const float level = Mix(10)[0];
    TYN::StopSound(0);
    return level;
  }

  // The unit direction of the Euler angles.
  static Vector3 Direction(const Vector3& angles)
  {
    const uint32_t probe = 95;
    MakeObject(probe, Vector3(), angles);
    TYN::MoveObjectLocalZ(probe, 1);
    const Vector3 d = ObjectPosition(probe);
    TYN::DeleteObject(probe);
    return d;
  }

  int32_t player = 0;
};

TEST_F(Actions, TheControlStateDecidesWhatIsAvailable)
{
  struct Case {
    const char* what;
    int32_t action, autopilot;
    bool drift;
    float driftSpeed;
    int32_t driveState;
    bool alive;
    bool available;
    std::vector<int32_t> messages;
  } cases[] = {
      {"throttle step", 10, 0, false, 0, 0, true, true, {}},
      {"throttle step, autopilot engaging", 7, 1, false, 0, 0, true, false, {}},
      {"throttle step, autopilot engaged", 11, 3, false, 0, 0, true, false, {}},
      {"drift", 13, 0, false, 0, 0, true, true, {}},
      {"drift under the drive", 13, 0, false, 0, 1, true, false, {4}},
      {"drift under the autopilot", 13, 3, false, 0, 0, true, false, {4}},
      {"autopilot off", 14, 0, false, 0, 0, true, true, {}},
      {"autopilot engaged", 14, 3, false, 0, 0, true, true, {}},
      {"autopilot engaging", 14, 1, false, 0, 0, true, false, {}},
      {"autopilot while drifting", 14, 0, true, 0, 0, true, false, {}},
      {"drive", 21, 0, false, 0, 0, true, true, {}},
      {"drive while drifting", 21, 0, true, 0, 0, true, false, {2}},
      {"drive under the autopilot", 21, 3, false, 0, 0, true, false, {2}},
      {"drive while the drift dies away", 21, 0, false, 0.5f, 0, true, false, {2}},
      {"drive engaged", 21, 0, false, 0, 1, true, false, {3}},
      {"camera", 22, 0, false, 0, 0, true, true, {}},
      {"camera, the ship destroyed", 22, 0, false, 0, 0, false, false, {}},
      {"anything else", 44, 3, true, 1, 1, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input().autopilotState = c.autopilot;
    Input().drift = c.drift;
    Input().driftSpeed = c.driftSpeed;
    Ship().driveState = c.driveState;
    Ship().alive = c.alive;
    EXPECT_EQ(Input().IsActionAvailable(c.action), c.available);
    EXPECT_EQ(Messages(), c.messages);
  }
  // A refusal pressed again while its message is queued adds nothing.
  Ship().driveState = 1;
  Input().DoAction(kActionInter);
  Input().DoAction(kActionInter);
  EXPECT_EQ(Messages(), std::vector<int32_t>{3});
}

TEST_F(Actions, ThrottleStepsSetTheThrottle)
{
  struct Case {
    int32_t action;
    float from, to;
  } cases[] = {
      {7, 20, 100},  {8, 20, 0},   {9, 20, -50}, {10, -50, 0}, {10, 0, 100},
      {10, 37, 100}, {11, 100, 0}, {11, 0, -50}, {11, 37, 0},  {11, -20, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " from " << c.from);
    Ship().throttle = c.from;
    Input().autopilotState = 0;
    EXPECT_FALSE(Input().DoAction(c.action));
    EXPECT_EQ(Ship().throttle, c.to);
    // Refused while the autopilot is on.
    Ship().throttle = c.from;
    Input().autopilotState = 3;
    Input().DoAction(c.action);
    EXPECT_EQ(Ship().throttle, c.from);
  }
}

TEST_F(Actions, DriftTakesOverTheShipsMotion)
{
  // From rest: the ship's motion becomes the drift, with the engine stopping;
  // every toggle beeps, as the pips are shared anew.
  Ship().speed = 10;
  Ship().heading = Vector3(0, 90, 0);
  EXPECT_FALSE(Input().DoAction(kActionDrift));
  EXPECT_TRUE(Input().drift);
  EXPECT_EQ(Input().driftSpeed, 10);
  EXPECT_EQ(Input().driftAngles, Vector3(0, 90, 0));
  EXPECT_EQ(Ship().speed, 0);
  EXPECT_NEAR(Playing(), kBeepLevel + kEngineStopLevel, 1e-3f);
  // Off: the drift motion stays and dies away in flight.
  Input().DoAction(kActionDrift);
  EXPECT_FALSE(Input().drift);
  EXPECT_EQ(Input().driftSpeed, 10);
  EXPECT_NEAR(Playing(), kBeepLevel, 1e-3f);

  // On again while moving: the two motions add, silently.
  struct Case {
    const char* what;
    Vector3 heading;
    float speed;
    Vector3 drift;
  } cases[] = {
      {"both ahead", Vector3(), 10, Vector3(0, 0, 20)},
      {"to the right across a drift ahead", Vector3(0, 90, 0), 10, Vector3(10, 0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input().drift = false;
    Input().driftSpeed = 10;
    Input().driftAngles = Vector3();
    Ship().heading = c.heading;
    Ship().speed = c.speed;
    Input().DoAction(kActionDrift);
    const float length = std::sqrt(c.drift.x * c.drift.x + c.drift.y * c.drift.y + c.drift.z * c.drift.z);
    EXPECT_NEAR(Input().driftSpeed, length, 1e-3f);
    const Vector3 d = Direction(Input().driftAngles);
    EXPECT_NEAR(d.x, c.drift.x / length, 1e-4f);
    EXPECT_NEAR(d.y, c.drift.y / length, 1e-4f);
    EXPECT_NEAR(d.z, c.drift.z / length, 1e-4f);
    EXPECT_EQ(Ship().speed, 0);
    EXPECT_NEAR(Playing(), kBeepLevel, 1e-3f);
  }
}

TEST_F(Actions, TheAutopilotAnswersUnavailableOnThePacksAssets)
{
  EXPECT_FALSE(Input().DoAction(kActionAutopilot));
  EXPECT_EQ(Input().autopilotState, 0);
  EXPECT_EQ(Messages(), std::vector<int32_t>{5});

  // On assets from the development folders it engages and disengages.
  g_Assets.fromFiles = true;
  const struct {
    int32_t from, to;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Input().autopilotState = c.from;
    Input().DoAction(kActionAutopilot);
    EXPECT_EQ(Input().autopilotState, c.to);
    EXPECT_TRUE(Messages().empty());
  }
  // Switched off, it hands the flight axes over to turn the ship toward its
  // aim.
  Input().autopilotState = 3;
  Input().yaw = 0;
  Ship().target.aimPoint = Vector3(100, 0, 0);
  Input().DoAction(kActionAutopilot);
  EXPECT_NE(Input().yaw, 0);
}

TEST_F(Actions, TheAutopilotEngagesOnceTheControlsRest)
{
  Input().autopilotState = 1;
  Input().yaw = 0.2f;
  Input().UpdateAutopilot(Ship(), player);
  EXPECT_EQ(Input().autopilotState, 1);
  Input().yaw = 0.05f;
  Input().lateral = -0.04f;
  Input().drift = true;
  Input().UpdateAutopilot(Ship(), player);
  EXPECT_EQ(Input().autopilotState, 1);

  // Released: engaged toward a waypoint far ahead along the nose.
  Input().drift = false;
  Input().driftSpeed = 4;
  Input().UpdateAutopilot(Ship(), player);
  EXPECT_EQ(Input().autopilotState, 3);
  EXPECT_EQ(Input().driftSpeed, 0);
  EXPECT_EQ(Ship().target.index, -1);
  EXPECT_NEAR(Ship().target.waypoint.z.Value(), 10000000.0f, 1);
  EXPECT_EQ(Ship().target.turnBias, 200);

  // On a target in its final approach, the approach starts over; and so when
  // it disengages.
  const int32_t station = AddEntity(kKindStation, Vector3(0, 0, 500), 50);
  for (int32_t from : {1, 2}) {
    SCOPED_TRACE(from);
    Ship().target.SetObject(player, station, 0);
    Ship().target.mode = 4;
    Input().autopilotState = from;
    Input().yaw = Input().lateral = 0;
    Input().UpdateAutopilot(Ship(), player);
    EXPECT_EQ(Input().autopilotState, from == 1 ? 3 : 0);
    EXPECT_EQ(Ship().target.mode, 3);
    EXPECT_EQ(Ship().target.index, station);
  }
  Playing();
}

TEST_F(Actions, TheEngagedAutopilotGovernsTheThrottleByTheGaps)
{
  // Gaps are distances less half the larger radius (10 here).
  const int32_t target = AddEntity(kKindFighter, Vector3());
  const int32_t other = AddEntity(kKindFighter, Vector3());
  struct Case {
    const char* what;
    float targetGap, otherGap;
    float throttle;
  } cases[] = {
      {"all far", 300, 400, 100},
      {"the target at 150", 150, 400, 75},
      {"the target touching", 1, 400, 1},
      {"another ship nearer", 300, 100, 50},
      {"another ship farther", 150, 180, 75},
  };
  Input().autopilotState = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveEntity(target, Vector3(0, 0, c.targetGap + 5));
    MoveEntity(other, Vector3(c.otherGap + 5, 0, 0));
    Ship().nearby = {other, target};
    Ship().target.Clear();
    Ship().target.index = target;
    Ship().target.kind = 1;
    Ship().throttle = 20;
    Input().UpdateAutopilot(Ship(), player);
    EXPECT_NEAR(Ship().throttle, c.throttle, 1e-3f);
  }
  // Not governed without a live target entity, nor on a navigation point.
  for (int32_t kind : {1, 2}) {
    Ship().target.kind = kind;
    Ship().target.index = kind == 1 ? -1 : target;
    Ship().throttle = 20;
    Input().UpdateAutopilot(Ship(), player);
    EXPECT_EQ(Ship().throttle, 20);
  }
}

TEST_F(Actions, TargetingPushesOrdersAndCyclesTheFilter)
{
  for (int i = 1; i < 4; ++i) AddEntity(kKindFighter, Vector3(0, 0, float(i) * 100));
  g_Universe.navPoints.resize(6);
  Ship().target.index = 2;
  struct Case {
    int32_t action, filter;
    int32_t type, counter, navPoints;
  } cases[] = {
      {16, 3, 3, 3, 0}, {16, 6, 6, 3, 0}, {16, 7, 7, 5, 0},
      {17, 4, 8, 4, 0}, {18, 5, 9, 4, 0}, {17, 7, 8, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << ", filter " << c.filter);
    Ship().orders.clear();
    Input().scanFilter = c.filter;
    Input().DoAction(c.action);
    ASSERT_EQ(Ship().orders.size(), 1u);
    EXPECT_EQ(Ship().orders[0].type, c.type);
    EXPECT_EQ(Ship().orders[0].counter, c.counter);
    EXPECT_EQ(Ship().orders[0].navPoints, c.navPoints);
    // Ignored while an order is pending.
    Input().DoAction(c.action);
    EXPECT_EQ(Ship().orders.size(), 1u);
  }

  // Target Ahead sends one probe at a time.
  Input().DoAction(kActionTargetAhead);
  EXPECT_EQ(Input().probeState, 1);
  Input().probeState = 2;
  Input().DoAction(kActionTargetAhead);
  EXPECT_EQ(Input().probeState, 2);

  const struct {
    int32_t from, next, previous;
  } filters[] = {{3, 4, 7}, {4, 5, 3}, {5, 6, 4}, {6, 7, 5}, {7, 3, 6}, {2, 2, 2}, {8, 8, 8}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.from);
    Input().scanFilter = f.from;
    Input().DoAction(kActionTargetFilterNext);
    EXPECT_EQ(Input().scanFilter, f.next);
    Input().scanFilter = f.from;
    Input().DoAction(kActionTargetFilterPrev);
    EXPECT_EQ(Input().scanFilter, f.previous);
  }
}

TEST_F(Actions, CameraActionsTurnTheChaseViewOnly)
{
  g_Game.chaseDistance = 20;
  Input().cameraX = Input().cameraDistance = 0.5f;
  Input().DoAction(kActionCamera);
  EXPECT_EQ(g_Game.viewMode, 0);
  EXPECT_EQ(g_Game.cameraBackOffset, -20);
  EXPECT_EQ(Input().cameraX, 0);
  EXPECT_EQ(Input().cameraDistance, 0);

  const struct {
    int32_t action, from, to;
    float yaw;
  } steps[] = {{23, 0, 7, 45}, {23, 3, 2, 270}, {24, 7, 0, 0}, {24, 3, 4, 180}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "action " << s.action << " from " << s.from);
    g_Game.chaseYawSector = s.from;
    Input().DoAction(s.action);
    EXPECT_EQ(g_Game.chaseYawSector, s.to);
    EXPECT_EQ(g_Game.chaseYaw, s.yaw);
  }
  // Reset: the free look, the zoom and the sector, the yaw left as it is.
  g_Game.freeLookAngles = Vector3(1, 2, 3);
  g_Game.zoomOffset = -40;
  g_Game.chaseYawSector = 3;
  g_Game.chaseYaw = 225;
  Input().DoAction(kActionCameraReset);
  EXPECT_EQ(g_Game.freeLookAngles, Vector3());
  EXPECT_EQ(g_Game.zoomOffset, 0);
  EXPECT_EQ(g_Game.chaseYawSector, 0);
  EXPECT_EQ(g_Game.chaseYaw, 225);

  // In the cockpit view none of them acts.
  Input().DoAction(kActionCamera);
  EXPECT_EQ(g_Game.viewMode, 1);
  EXPECT_EQ(g_Game.cameraBackOffset, 0);
  g_Game.zoomOffset = -40;
  for (int32_t action : {23, 24, 25}) Input().DoAction(action);
  EXPECT_EQ(g_Game.chaseYawSector, 0);
  EXPECT_EQ(g_Game.zoomOffset, -40);

  // Nor the toggle, once the ship is destroyed.
  Ship().alive = false;
  Input().DoAction(kActionCamera);
  EXPECT_EQ(g_Game.viewMode, 1);

  g_Game.hudToggle = true;
  Input().DoAction(kActionHud);
  EXPECT_FALSE(g_Game.hudToggle);
}

TEST_F(Actions, PipActionsShareThePowerAndSetTheReload)
{
  Ship().mounts.resize(2);
  const struct {
    int32_t action;
    float systems, engines, weapons;
    int32_t reload;
  } cases[] = {{33, 0, 0, 1, 7}, {33, 0, 0, 2, 5}, {31, 1, 0, 1, 7}, {32, 1, 1, 0, 10}, {34, 0, 0, 0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    Input().DoAction(c.action);
    EXPECT_EQ(Input().pips.systems, c.systems);
    EXPECT_EQ(Input().pips.engines, c.engines);
    EXPECT_EQ(Input().pips.weapons, c.weapons);
    for (const WeaponMount& mount : Ship().mounts) EXPECT_EQ(mount.reload, c.reload);
    EXPECT_NEAR(Playing(), kBeepLevel, 1e-3f);
  }
}

TEST_F(Actions, PauseRestartAndScreenshotByState)
{
  struct Case {
    const char* what;
    int32_t state;
    bool smartPause;
    int32_t countdown;
    bool result;
    int32_t stateAfter, countdownAfter;
  } cases[] = {
      {"playing, smart pause", 2, true, 0, false, 2, 30},
      {"playing, smart pause counting down", 2, true, 12, false, 2, 30},
      {"playing", 2, false, 0, true, 3, 0},
      {"paused, smart pause", 3, true, 0, true, 2, 0},
      {"warm-up", 7, true, 0, false, 7, 0},
      {"restart", 5, false, 0, false, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.state = c.state;
    Input().smartPause = c.smartPause;
    Input().pauseCountdown = c.countdown;
    Input().cameraY = Input().cameraZ = 0.5f;
    EXPECT_EQ(Input().DoAction(kActionPause), c.result);
    EXPECT_EQ(g_Game.state, c.stateAfter);
    EXPECT_EQ(Input().pauseCountdown, c.countdownAfter);
    EXPECT_EQ(Input().cameraY, 0);
    EXPECT_EQ(Input().cameraZ, 0);
  }

  // The restart itself builds the world again on the game's pack: the
  // whole game's test presses it.

  g_Game.state = kStatePaused;
  EXPECT_FALSE(Input().DoAction(kActionScreenshot));
  EXPECT_TRUE(g_Game.screenshotRequested);
}

TEST_F(Actions, AMenuClosedByTheResetRunsNothing)
{
  // A menu tapped open, its panel not built yet, whose entry takes a
  // screenshot or restarts: the reset, which a restart runs, closes it
  // without running either.
  for (int32_t action : {kActionScreenshot, kActionRestart}) {
    SCOPED_TRACE(action);
    Input().menus.resize(1);
    Input().menus[0].action = action;
    Input().menu.selection = 0;
    Input().menu.fade = -20;
    Input().Reset();
    EXPECT_EQ(Input().menu.selection, -1);
    EXPECT_FALSE(g_Game.screenshotRequested);
    EXPECT_EQ(g_Game.state, kStatePlaying);
  }
}

}  // namespace
