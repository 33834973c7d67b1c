// The input layer's poll of the active bindings, and the raw button tracker.
#include "game/controls/InputLayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/face/Input.h"
#include "core/face/Sound.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/hud/RawButtons.h"
#include "game/input/Profiles.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr float kTurnRate = 400.0f;         // spin per unit of a flight axis
constexpr float kFullHeat = 100.0f;         // no volley at this laser heat or above
constexpr float kVolleyHeat = 1.5f;         // heat of one mount's shot
constexpr int32_t kLaserSoundFrames = 120;  // the laser sound's life after the last volley
constexpr int32_t kLaserShot = 1;           // the shot kind of a laser
constexpr float kZoomNear = 20.0f;          // the range of the chase camera's zoom
constexpr float kZoomFar = -200.0f;
// The virtual screen, whose middle is the mouse axes' rest.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

// The index of the laser among the registered sounds.
constexpr int kLaserSound = 1;

// Whether a binding of the action works in the state: never without an
// action; the camera, HUD, menu, pause, restart and screenshot while paused
// too; everything while playing.
bool AllowedIn(int32_t action, int32_t state)
{
  if (action == 0) return false;
  bool whilePaused = (action >= kActionCamera && action <= kActionHud) || action == kActionMenu ||
                     (action >= kActionPause && action <= kActionScreenshot);
  return state == kStatePlaying || (whilePaused && state == kStatePaused);
}

float ControllerAxis(int slot, int32_t value)
{
  switch (value) {
    case 1:
      return TYN::GetRawJoystickX(slot);
    case 2:
      return TYN::GetRawJoystickY(slot);
    case 3:
      return TYN::GetRawJoystickZ(slot);
    case 4:
      return TYN::GetRawJoystickRX(slot);
    case 5:
      return TYN::GetRawJoystickRY(slot);
    case 6:
      return TYN::GetRawJoystickRZ(slot);
    default:
      return 0;
  }
}

// The pointer's offset from the middle of the virtual screen, -1 to 1, up
// positive.
float MouseAxis(int32_t value)
{
  if (value == 1) {
    float x = std::min(std::max(TYN::GetPointerX(), 0.0f), kScreenWidth);
    float half = kScreenWidth / 2;
    return x == half ? 0.0f : (x - half) / half;
  }
  if (value == 2) {
    float y = std::min(std::max(TYN::GetPointerY(), 0.0f), kScreenHeight);
    float half = kScreenHeight / 2;
    return y == half ? 0.0f : -(y - half) / half;
  }
  return 0;
}

// The mouse's buttons: left, right, middle, fourth, fifth.
int (*const kMouseButtons[])() = {TYN::GetRawMouseLeftState, TYN::GetRawMouseRightState,
                                  TYN::GetRawMouseMiddleState, TYN::GetRawMouseFourthState,
                                  TYN::GetRawMouseFifthState};
constexpr size_t kMouseButtonCount = sizeof(kMouseButtons) / sizeof(kMouseButtons[0]);

// The engine's state of mouse button 1 to 5; 0 for any other.
int MouseButtonState(int32_t value)
{
  return value >= 1 && size_t(value) <= kMouseButtonCount ? kMouseButtons[value - 1]() : 0;
}

// Whether a slider binding counts as pressed; a slider without a threshold
// never does.
bool SliderPressed(const Binding& b, int slot)
{
  int64_t index = int64_t(b.value) - 1;
  float s = float(TYN::GetRawJoystickSlider(slot, int(std::max<int64_t>(index, INT_MIN)))) / 32767.0f;
  if (b.invert) s = -s;
  if (b.threshold == 0 || s == 0) return false;
  return (b.threshold > 0 && s >= b.threshold) || (b.threshold < 0 && s <= b.threshold);
}

// Whether a hat binding's direction is held: value 1 to 4 is hat 0 up,
// right, down, left, 5 to 8 hat 1, and so on; a negative reading is centred.
bool HatPressed(int32_t value, int slot)
{
  int64_t index = int64_t(value) - 1;
  int reading = TYN::GetRawJoystickPOV(slot, int(index / 4));
  int64_t direction = index % 4;
  return reading >= 0 && direction >= 0 && reading == direction * 9000;
}

// A digital input of the binding held this frame.
bool Pressed(const Binding& b, int slot)
{
  switch (b.device) {
    case kDeviceControllerButton:
      return TYN::GetRawJoystickButtonState(slot, b.value) == 1;
    case kDeviceControllerSlider:
      return SliderPressed(b, slot);
    case kDeviceControllerPov:
      return HatPressed(b.value, slot);
    case kDeviceKeyboard:
      return TYN::GetRawKeyState(unsigned(b.value)) == 1;
    case kDeviceMouseButton:
      return MouseButtonState(b.value) == 1;
    case kDeviceMouseWheel: {
      float d = TYN::GetRawMouseWheelDelta();
      return (d > 0 && b.value == 1) || (d < 0 && b.value == 2);
    }
    default:
      return false;
  }
}

// The binding's reading for this frame: an axis as it stands, a digital
// input -1 (Dec) or +1 while held.
float Read(const Binding& b, int slot)
{
  if (b.device == kDeviceControllerAxis || b.device == kDeviceMouseAxis) {
    float r = b.device == kDeviceControllerAxis ? ControllerAxis(slot, b.value) : MouseAxis(b.value);
    return b.invert ? -r : r;
  }
  if (!Pressed(b, slot)) return 0;
  return b.kind == kBindingDec ? -1.0f : 1.0f;
}

float Smooth(float axis, float sum, float divisor) { return axis + (sum - axis) / divisor; }

}  // namespace

void InputLayer::Reset()
{
  driftAngles = Vector3();
  lateralThrust = 0;
  verticalThrust = 0;
  probeState = 0;
  drift = false;
  driftSpeed = 0;
  laserHeat = 0;
  autopilotState = kAutopilotOff;
  yaw = pitch = roll = vertical = lateral = 0;
  cameraX = cameraY = cameraZ = cameraDistance = 0;
  pips.recent.clear();
  pips.engines = pips.weapons = pips.systems = 0;
  pips.Derive(false, false);
  pauseCountdown = 0;
  // The menu closes without running its action: the restart that resets the
  // layer may come from the menu itself.
  menu.selection = -1;
  menu.Close();
}

void InputLayer::RebuildActiveBindings()
{
  activeBindings.clear();
  pauseCountdown = 0;
  suppressPresses = true;
  int32_t state = g_Game.GetState();
  if (state == kStateWarmup) return;
  throttleOnAxis = false;
  for (const Binding& b : bindings) {
    if (!b.enabled || (b.context != state && b.context != kContextGlobal)) continue;
    Binding copy = b;
    copy.current = 0;
    copy.previous = 0;
    copy.allowed = AllowedIn(b.action, state);
    activeBindings.push_back(copy);
    if (copy.device == kDeviceControllerAxis && copy.action == kActionThrottle) throttleOnAxis = true;
  }
}

void InputLayer::PollAndApply(SpaceObject& ship, int32_t shipIndex)
{
  int32_t state = g_Game.GetState();
  bool alive = ship.alive;
  float thrust = pips.engineShare * ship.acceleration;
  float flight[5] = {};  // yaw, pitch, roll, vertical, lateral
  float camera[4] = {};  // X, Y, Z, distance
  bool fired = false;

  for (Binding& b : activeBindings) {
    b.previous = b.current;
    if (!b.enabled || !b.allowed) continue;
    // Keyboard and mouse bindings name no controller.
    int slot = 0;
    if (IsControllerDevice(b.device) && b.controller >= 0 && size_t(b.controller) < controllers.size())
      slot = controllers[size_t(b.controller)].slot;
    float r = Read(b, slot);
    b.current = r;
    bool active = r != 0;
    bool inMenu = b.menu == menu.selection;
    bool pressed = b.previous == 0 && !suppressPresses && active && inMenu;
    if (pressed && menu.selection >= 0) menu.HighlightRow(b.action);

    int32_t action = b.action;
    if (action >= kActionYaw && action <= kActionLateral) {
      flight[action - kActionYaw] += r;
    } else if (action >= kActionCameraRotateX && action <= kActionCameraDist) {
      camera[action - kActionCameraRotateX] += r;
    } else if (action == kActionThrottle) {
      if (throttleOnAxis) ship.throttle = r >= 0 ? r * 100 : r * 50;
      else if (active && inMenu) ship.throttle = std::max(std::min(ship.throttle + r, 100.0f), minThrottle);
    } else if (action == kActionFire1) {
      if (laserHeat < kFullHeat && active && inMenu) {
        for (WeaponMount& mount : ship.mounts) {
          if (mount.cooldown != 0) continue;
          mount.cooldown = mount.reload;
          ship.firing = true;
          g_Game.AddShot(shipIndex, mount.offset.x, mount.offset.y, mount.offset.z, mount.pitch, mount.yaw,
                         mount.roll, kLaserShot, mount.damage, true);
          laserHeat += kVolleyHeat;
          fired = true;
        }
      }
    } else if (action == kActionMenu) {
      if (active) {
        if (inMenu && b.menu >= 0) {
          menu.keepOpen = true;
        } else if (b.menu >= 0 && menu.selection < 0) {
          menu.selection = b.menu;
          menu.keepOpen = true;
        }
      }
    } else if (action == kActionPause || action == kActionRestart) {
      // The state has changed: the rest of this frame's poll is void.
      if (pressed && DoAction(action)) return;
    } else if (pressed) {
      DoAction(action);
    }
  }

  yaw = Smooth(yaw, flight[0], flightSmoothing);
  pitch = Smooth(pitch, flight[1], flightSmoothing);
  roll = Smooth(roll, flight[2], flightSmoothing);
  vertical = Smooth(vertical, flight[3], flightSmoothing);
  lateral = Smooth(lateral, flight[4], flightSmoothing);
  cameraX = Smooth(cameraX, camera[0], cameraSmoothing);
  cameraY = Smooth(cameraY, camera[1], cameraSmoothing);
  cameraZ = Smooth(cameraZ, camera[2], cameraSmoothing);
  cameraDistance = Smooth(cameraDistance, camera[3], cameraSmoothing);

  if (alive && state == kStatePlaying) {
    ship.spin.x = Smooth(ship.spin.x, -kTurnRate * pitch, flightSmoothing);
    ship.spin.y = Smooth(ship.spin.y, kTurnRate * yaw, flightSmoothing);
    ship.spin.z = Smooth(ship.spin.z, -kTurnRate * roll, flightSmoothing);
    if (pitch != 0) RotateObjectLocal(ship.objectId, -pitch, 1, 0, 0);
    if (yaw != 0) RotateObjectLocal(ship.objectId, yaw, 0, 1, 0);
    if (roll != 0) RotateObjectLocal(ship.objectId, -roll, 0, 0, 1);
    verticalThrust = vertical != 0 ? -(vertical * thrust) : 0;
    lateralThrust = lateral != 0 ? lateral * thrust : 0;

    if (fired) {
      if (laserSound) TYN::StopSoundInstance(laserSound);
      laserSound = TYN::PlaySound(unsigned(g_Assets.soundIds[kLaserSound]), 100, 0);
      TYN::SetSoundInstanceRate(laserSound, 1 + (std::rand() % 6) * 0.025f);
      laserSoundTimer = kLaserSoundFrames;
    } else if (laserHeat > 0) {
      laserHeat = std::max(laserHeat - pips.weaponShare, 0.0f);
      if (laserSoundTimer > 0) --laserSoundTimer;
      if (laserSound && laserSoundTimer == 0) {
        TYN::StopSoundInstance(laserSound);
        laserSound = 0;
      }
    }
  }

  suppressPresses = false;
  menu.Step();

  if (g_Game.viewMode == 0) {
    uint32_t scratch = g_ScratchObject.objectId;
    Vector3& angles = g_Game.freeLookAngles;
    TYN::SetObjectRotation(scratch, angles.x, angles.y, angles.z);
    TYN::RotateObjectLocalX(scratch, cameraX);
    TYN::RotateObjectLocalY(scratch, cameraY);
    TYN::RotateObjectLocalZ(scratch, cameraZ);
    angles =
        Vector3(TYN::GetObjectAngleX(scratch), TYN::GetObjectAngleY(scratch), TYN::GetObjectAngleZ(scratch));
    g_Game.zoomOffset = std::min(std::max(g_Game.zoomOffset + cameraDistance, kZoomFar), kZoomNear);
  }
}

void RawButtons::Poll()
{
  x = TYN::GetRawMouseX();
  y = TYN::GetRawMouseY();
  // Start-up gives the tracker its pairs; until then there are none to keep.
  size_t count = std::min(buttons.size(), kMouseButtonCount);
  for (size_t i = 0; i < count; ++i) {
    buttons[i].second = buttons[i].first;
    buttons[i].first = kMouseButtons[i]() == 1;
  }
}
