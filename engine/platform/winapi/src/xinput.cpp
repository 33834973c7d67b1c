// XInput 9.1.0 of the stand-in on SDL's game-controller API.
#include <windows.h>
#include <xinput.h>

#include <cstring>
#include <mutex>

#include "joystick_internal.h"

namespace {

// One user slot, whose position in g_pads is the XInput user index. A null controller marks it
// free, and an attached controller keeps its slot until it goes.
struct Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID instance = -1;
  // Rises by one when a reading differs from the last one, so equal numbers between polls mean
  // nothing changed.
  DWORD packet = 0;
  XINPUT_GAMEPAD last = {};
};

// XInputGetState holds this across refresh, read and compare; the helpers touch g_pads without
// locking it themselves.
std::mutex g_padLock;
Pad g_pads[XUSER_MAX_COUNT];

// The controller test matters because a free slot holds -1, which is also what SDL returns for a
// device whose id it cannot get.
bool HasPad(SDL_JoystickID instance)
{
  for (const Pad& pad : g_pads)
    if (pad.controller && pad.instance == instance) return true;
  return false;
}

// Frees the user index of every controller that has gone, then gives each
// new controller the lowest free one.
void RefreshPads()
{
  // Closing comes first so that a slot freed here can be refilled in the same call.
  for (Pad& pad : g_pads) {
    if (pad.controller && !SDL_GameControllerGetAttached(pad.controller)) {
      SDL_GameControllerClose(pad.controller);
      // The reset also puts the packet number back to 0 and clears the last reading for the next
      // controller.
      pad = Pad();
    }
  }
  // Device indices shift as devices come and go, so the lock keeps them steady from the count
  // through to the open.
  SDL_LockJoysticks();
  for (int index = 0, count = SDL_NumJoysticks(); index < count; ++index) {
    if (!SDL_IsGameController(index) || HasPad(SDL_JoystickGetDeviceInstanceID(index))) continue;
    Pad* free = nullptr;
    for (Pad& pad : g_pads) {
      if (!pad.controller) {
        free = &pad;
        break;
      }
    }
    // With every slot taken, further controllers wait until a later call finds one free.
    if (!free) break;
    // A failed open leaves the slot free, and the next call tries that device again.
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
      free->controller = controller;
      free->instance = SDL_JoystickGetDeviceInstanceID(index);
    }
  }
  SDL_UnlockJoysticks();
}

// SDL's sticks grow downward and XInput's upward; the bitwise complement
// maps each end of the range onto the other.
SHORT Upward(Sint16 value) { return SHORT(~value); }

// SDL's triggers run from 0 to 32767, XInput's from 0 to 255.
BYTE Trigger(Sint16 value) { return value <= 0 ? 0 : BYTE((value * 255 + 16383) / 32767); }

XINPUT_GAMEPAD Read(SDL_GameController* controller)
{
  static const struct {
    SDL_GameControllerButton button;
    WORD bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
      {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
      {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
      {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
      {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
      {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
  };
  XINPUT_GAMEPAD gamepad = {};
  for (const auto& entry : kButtons)
    if (SDL_GameControllerGetButton(controller, entry.button)) gamepad.wButtons |= entry.bit;
  // Adding 16383 rounds to nearest: 16384 gives 4194303 / 32767 = 128, and 32767 gives 255.
  gamepad.bLeftTrigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  gamepad.bRightTrigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  gamepad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  // Fully up, -32768 becomes 32767, where plain negation would not fit a SHORT; a centred 0
  // becomes -1.
  gamepad.sThumbLY = Upward(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  gamepad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
  gamepad.sThumbRY = Upward(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
  return gamepad;
}

}  // namespace

DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
  if (userIndex >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
  if (!winapi::StartJoysticks()) return ERROR_DEVICE_NOT_CONNECTED;
  std::lock_guard<std::mutex> hold(g_padLock);
  // Updating first lets both the attachment check and the reading below see current state.
  SDL_GameControllerUpdate();
  RefreshPads();
  Pad& pad = g_pads[userIndex];
  if (!pad.controller) return ERROR_DEVICE_NOT_CONNECTED;
  XINPUT_GAMEPAD gamepad = Read(pad.controller);
  if (std::memcmp(&gamepad, &pad.last, sizeof(gamepad)) != 0) {
    ++pad.packet;
    pad.last = gamepad;
  }
  state->dwPacketNumber = pad.packet;
  state->Gamepad = gamepad;
  return ERROR_SUCCESS;
}
