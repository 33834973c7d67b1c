// The actions of the input layer and the autopilot control.
#include <algorithm>
#include <cmath>

#include "core/face/Sound.h"
#include "game/ai/ShipAI.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/audio/Sound.h"
#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "game/ships/Autopilot.h"
#include "scene3d/face/Objects.h"

namespace {

// The status messages of refused actions.
constexpr int32_t kMessageDriveUnavailable = 2;
constexpr int32_t kMessageDriveActive = 3;
constexpr int32_t kMessageDriftUnavailable = 4;
constexpr int32_t kMessageAutopilotUnavailable = 5;

constexpr float kFullAhead = 100.0f;
constexpr float kFullReverse = -50.0f;
constexpr int32_t kPauseFrames = 30;  // the smart pause's wait
constexpr int32_t kTargetProbe = 2;   // the shot kind of the ray probe
constexpr int32_t kEngineStopVolume = 5;
constexpr int32_t kNavPointTarget = 2;
constexpr int32_t kModeApproach = 3;
constexpr int32_t kModeFinalApproach = 4;
// Below this gap to the target or a nearby object the autopilot slows down.
constexpr float kGovernorRange = 200.0f;

// The player's ship; null while the entity list has none (during a restart).
SpaceObject* PlayerShip()
{
  // The pointer goes into the entity vector, so it holds only until the vector grows or is
  // rebuilt; fetch it anew for each action.
  std::vector<SpaceObject>& objects = g_Game.entities.objects;
  const int32_t index = g_Game.playerIndex;
  return index >= 0 && size_t(index) < objects.size() ? &objects[size_t(index)] : nullptr;
}

void PostMessage(int32_t code) { g_Game.messages.Post(code); }

void ClearCameraAxes(InputLayer& input)
{
  input.cameraX = input.cameraY = input.cameraZ = input.cameraDistance = 0;
}

// The ship's motion added to the drift motion, the scratch object adding the
// two displacements and turning to face along their sum.
void AddMotionToDrift(InputLayer& input, SpaceObject& ship)
{
  // Two moves from the origin, one along each motion, end at the vector sum: speeds 3 and 4 at
  // right angles leave the object 5 away, which becomes the new drift speed. The scratch object is
  // shared, so its position is reset first.
  const uint32_t scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectRotation(scratch, ship.heading.x, ship.heading.y, ship.heading.z);
  TYN::MoveObjectLocalZ(scratch, ship.speed);
  // The rotation is replaced between the moves, so the second runs along the drift and not along
  // the heading.
  TYN::SetObjectRotation(scratch, input.driftAngles.x, input.driftAngles.y, input.driftAngles.z);
  TYN::MoveObjectLocalZ(scratch, input.driftSpeed);
  // Facing the origin looks back along the sum; the half turn then makes the angles point the way
  // the ship drifts.
  TYN::SetObjectLookAt(scratch, 0, 0, 0, 0);
  TYN::RotateObjectLocalY(scratch, 180);
  input.driftSpeed = ObjectDistanceToPoint(scratch, 0, 0, 0);
  input.driftAngles = ObjectAngles(scratch);
}

}  // namespace

// Asking has a side effect: a refused kActionDrift or kActionInter posts its status message, also
// when the caller only wants to colour a menu row.
bool InputLayer::IsActionAvailable(int32_t action)
{
  const SpaceObject* ship = PlayerShip();
  // A missing ship counts as drive state 0, so a true answer does not prove there is a ship;
  // DoAction checks that itself.
  const int32_t driveState = ship ? ship->driveState : 0;
  switch (action) {
    case kActionThrottleFullAhead:
    case kActionThrottleFullStop:
    case kActionThrottleFullReverse:
    case kActionThrottleHalfStepUp:
    case kActionThrottleHalfStepDown:
      // While the autopilot is in any other state the throttle is left to its governor.
      return autopilotState == kAutopilotOff;
    case kActionDrift:
      if (autopilotState == kAutopilotOff && driveState == 0) return true;
      PostMessage(kMessageDriftUnavailable);
      return false;
    case kActionAutopilot:
      // Only the two settled states can be switched. Engaging and disengaging must first be
      // finished by UpdateAutopilot.
      return (autopilotState == kAutopilotOff || autopilotState == kAutopilotEngaged) && !drift;
    case kActionInter:
      if (!drift && autopilotState == kAutopilotOff && driftSpeed == 0 && driveState == 0) return true;
      // A drive that is already in use is named first; the other causes share one message.
      PostMessage(driveState != 0 ? kMessageDriveActive : kMessageDriveUnavailable);
      return false;
    case kActionCamera:
      return ship && ship->alive;
    default:
      return true;
  }
}

// Answers true only when the game state was set here, by pausing, resuming or restarting. Other
// actions answer false even when they took effect.
bool InputLayer::DoAction(int32_t action)
{
  SpaceObject* ship = PlayerShip();
  // The actions on the ship wait for one; the camera, HUD, pause, restart and
  // screenshot do not need it.
  const bool onShip = (action >= kActionThrottleFullAhead && action <= kActionInter) ||
                      (action >= kActionPipSys && action <= kActionPipDefault);
  // The range tests above rely on the order of the action values. This return is what lets the
  // cases below use ship without a check, so a new ship action must fall inside one of the ranges.
  if (onShip && !ship) return false;
  Game& game = g_Game;
  switch (action) {
    case kActionThrottleFullAhead:
      if (IsActionAvailable(action)) ship->throttle = kFullAhead;
      break;
    case kActionThrottleFullStop:
      if (IsActionAvailable(action)) ship->throttle = 0;
      break;
    case kActionThrottleFullReverse:
      if (IsActionAvailable(action)) ship->throttle = kFullReverse;
      break;
    case kActionThrottleHalfStepUp:
      // Steps go by the sign: from -50 the first step gives 0 and the next 100, while 30 goes
      // straight to 100.
      if (IsActionAvailable(action)) ship->throttle = ship->throttle < 0 ? 0 : kFullAhead;
      break;
    case kActionThrottleHalfStepDown:
      if (IsActionAvailable(action)) ship->throttle = ship->throttle > 0 ? 0 : kFullReverse;
      break;
    case kActionDrift:
      if (!IsActionAvailable(action)) break;
      drift = !drift;
      // Derive is given the new drift flag, so the flip comes first.
      pips.Derive(drift, true);
      // Switching drift off leaves driftSpeed and driftAngles standing. A later drift adds to what
      // remains, and kActionInter is refused until the speed is 0.
      if (!drift) break;
      if (driftSpeed == 0) {
        // With no drift left over, the ship's own motion is taken as it is, without a sum.
        driftSpeed = ship->speed;
        driftAngles = ship->heading;
        TYN::PlaySound(SoundId(kSoundEngineStop), kEngineStopVolume, 0);
      } else {
        AddMotionToDrift(*this, *ship);
      }
      // The speed now lives in the drift motion. Both branches read it, so it is cleared after
      // them; left standing, it would be added again by the next drift.
      ship->speed = 0;
      break;
    case kActionAutopilot:
      if (!IsActionAvailable(action)) break;
      // The autopilot flies only on assets from the development folders.
      if (!g_Assets.fromFiles) {
        PostMessage(kMessageAutopilotUnavailable);
      } else if (autopilotState == kAutopilotOff) {
        // This only asks for the autopilot; UpdateAutopilot engages it once the controls are at
        // rest.
        autopilotState = kAutopilotEngaging;
      } else if (autopilotState == kAutopilotEngaged) {
        autopilotState = kAutopilotDisengaging;
        Autopilot::Steer();
      }
      break;
    case kActionTargetAhead:
      // One probe at a time: further presses do nothing until probeState is 0 again.
      if (probeState == 0) {
        game.AddShot(game.playerIndex, 0, 0, 0, 0, 0, 0, kTargetProbe, 0, true);
        probeState = 1;
      }
      break;
    case kActionTargetScan:
      // An order is pushed only onto an empty list, so repeated presses do not pile up. The
      // filter's value is itself the order code.
      if (ship->OrderCount() == 0) ship->PushOrder(scanFilter);
      break;
    case kActionTargetNext:
      if (ship->OrderCount() == 0) ship->PushOrder(kOrderNextTarget);
      break;
    case kActionTargetPrev:
      if (ship->OrderCount() == 0) ship->PushOrder(kOrderPreviousTarget);
      break;
    case kActionTargetFilterNext:
      CycleScanFilter(true);
      break;
    case kActionTargetFilterPrev:
      CycleScanFilter(false);
      break;
    case kActionInter:
      if (IsActionAvailable(action)) JumpDrive::Engage(game.playerIndex);
      break;
    case kActionCamera:
      if (!IsActionAvailable(action)) break;
      ClearCameraAxes(*this);
      game.viewMode = game.viewMode == 0 ? 1 : 0;
      game.ApplyViewMode();
      break;
    case kActionCameraRotateLeft:
      if (game.viewMode != 0) break;
      // The eight yaw sectors 0 to 7 form a ring: left from 0 gives 7, right from 7 gives 0.
      game.chaseYawSector = game.chaseYawSector - 1 == -1 ? 7 : game.chaseYawSector - 1;
      game.SetExternalCameraYawStep();
      break;
    case kActionCameraRotateRight:
      if (game.viewMode != 0) break;
      game.chaseYawSector = game.chaseYawSector + 1 == 8 ? 0 : game.chaseYawSector + 1;
      game.SetExternalCameraYawStep();
      break;
    case kActionCameraReset:
      if (game.viewMode != 0) break;
      game.freeLookAngles = Vector3();
      game.zoomOffset = 0;
      game.chaseYawSector = 0;
      break;
    case kActionHud:
      game.hudToggle = !game.hudToggle;
      game.ApplyViewMode();
      break;
    case kActionPipSys:
    case kActionPipEng:
    case kActionPipWep:
    case kActionPipDefault:
      // Default Pips clears every pip, as system 0 does.
      pips.Assign(action == kActionPipDefault ? 0 : action - kActionPipSys + 1);
      // The pips are derived after the assignment, so that the derived values reflect it.
      pips.Derive(drift, true);
      ship->SetMountReload(true);
      break;
    case kActionPause:
      ClearCameraAxes(*this);
      if (game.GetState() == kStatePlaying) {
        if (smartPause) {
          // The smart pause only starts the countdown; the game is still playing, hence the false.
          // Resuming has no such wait.
          pauseCountdown = kPauseFrames;
          return false;
        }
        game.SetState(kStatePaused);
        return true;
      }
      if (game.GetState() == kStatePaused) {
        game.SetState(kStatePlaying);
        return true;
      }
      return false;
    case kActionRestart:
      game.SetHudVisible(false);
      // The entity list may have no player during a restart, so ship must not be used from here
      // on.
      game.Restart();
      game.SetState(kStateWarmup);
      return true;
    case kActionScreenshot:
      game.screenshotRequested = true;
      break;
    default:
      // Fire, the camera axes and the menu's actions work in the poll.
      break;
  }
  return false;
}

void InputLayer::CycleScanFilter(bool forward)
{
  // A value outside the filter range is left alone. The steps rely on consecutive filter values,
  // wrapping from kScanLongRange to kScanAll and back.
  if (scanFilter < kScanAll || scanFilter > kScanLongRange) return;
  if (forward) scanFilter = scanFilter == kScanLongRange ? kScanAll : scanFilter + 1;
  else scanFilter = scanFilter == kScanAll ? kScanLongRange : scanFilter - 1;
}

// Carries out what DoAction requested: engaging becomes engaged, disengaging becomes off, and the
// engaged state sets the throttle. Each call handles one state, so the governor first runs on the
// call after engaging.
void InputLayer::UpdateAutopilot(SpaceObject& ship, int32_t shipIndex)
{
  NavTarget& target = ship.target;
  switch (autopilotState) {
    case kAutopilotEngaging: {
      // The deflections are summed, so small ones add up: three axes at 0.05 make 0.15 and hold
      // the autopilot back. It stays in the engaging state and tries again on the next call.
      const float controls =
          std::fabs(pitch) + std::fabs(yaw) + std::fabs(roll) + std::fabs(vertical) + std::fabs(lateral);
      if (drift || controls >= 0.1f) return;
      autopilotState = kAutopilotEngaged;
      // Drift motion left from before is discarded here.
      driftSpeed = 0;
      // Without a target the ship's own object supplies one. A target in final approach goes back
      // to the approach mode, so that stage is flown again.
      if (target.index < 0) target.SetFromObject(shipIndex);
      else if (target.mode == kModeFinalApproach) target.mode = kModeApproach;
      target.turnBias = turnBias;
      return;
    }
    case kAutopilotDisengaging:
      autopilotState = kAutopilotOff;
      if (target.mode == kModeFinalApproach) target.mode = kModeApproach;
      return;
    case kAutopilotEngaged: {
      // The throttle governor: half the smallest gap below 200 to the target
      // entity or a nearby object, never below 1; full ahead beyond.
      if (target.kind == kNavPointTarget) return;
      std::vector<SpaceObject>& objects = g_Game.entities.objects;
      const int32_t t = target.index;
      // With the target gone or dead the throttle keeps its last value.
      if (t < 0 || size_t(t) >= objects.size() || !objects[size_t(t)].alive) return;
      const float d =
          ObjectGap(ship.objectId, ship.radius, objects[size_t(t)].objectId, objects[size_t(t)].radius);
      // A gap of 120 gives throttle 60; from 200 on it is 100, which the halving meets without a
      // jump.
      float wish = d < kGovernorRange ? d * 0.5f : kFullAhead;
      float smallest = d;
      for (int32_t n : ship.nearby) {
        // The target is already measured, and an index past the list is skipped.
        if (n == t || n < 0 || size_t(n) >= objects.size()) continue;
        const float d2 =
            ObjectGap(ship.objectId, ship.radius, objects[size_t(n)].objectId, objects[size_t(n)].radius);
        // Only an object closer than the target and all those before it counts: with the target at
        // 150 and another at 40, the throttle drops from 75 to 20.
        if (d2 < smallest && d2 < kGovernorRange) {
          smallest = d2;
          wish = d2 * 0.5f;
        }
      }
      // Touching or overlapping objects give a gap of 0 or less; the floor keeps the ship creeping
      // ahead instead of stopping or reversing.
      ship.throttle = std::max(1.0f, wish);
      return;
    }
    default:
      return;
  }
}
