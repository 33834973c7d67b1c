// The input layer: the player's control object. It owns the loaded binding
// profile, polls the bindings that apply in the game's state, smooths the
// flight and camera axes and applies them to the player's ship, and holds the
// player-side control state that flight, combat, the AI and the HUD read:
// drift, autopilot, scan filter, laser heat, power pips, thrust commands and
// the pause countdown. Its code is with the profiles and actions (input/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/controls/Bindings.h"
#include "game/controls/InputMenu.h"
#include "game/controls/PowerPips.h"

struct SpaceObject;

// The scan filter; 3 to 6 are also the scan order types.
enum ScanFilter : int32_t {
  kScanAll = 3,
  kScanNeutral = 4,
  kScanFriendly = 5,
  kScanHostile = 6,
  kScanLongRange = 7,
};

enum AutopilotState : int32_t {
  kAutopilotOff = 0,
  kAutopilotEngaging = 1,
  kAutopilotDisengaging = 2,
  kAutopilotEngaged = 3,
};

struct InputLayer {
  // The control state back to its start values and the binding menu closed;
  // the profile's lists stay.
  void Reset();
  // Rebuilds the bindings that apply in the game's current state.
  void RebuildActiveBindings();
  // The per-frame poll of the active bindings, applied to the player's ship.
  void PollAndApply(SpaceObject& ship, int32_t shipIndex);

  // Chooses the profile named by the setting "Profile" and loads it.
  void SelectProfile();
  // Resets the layer and replaces its lists by the profile's.
  void LoadProfile(std::string profileName);
  // Fill one record from one profile line's value.
  void ParseNameIdLine(ControllerEntry& entry, std::string text);
  void ParseCtlLine(Binding& binding, int32_t lineContext, std::string text);
  void ParseActionLine(MenuEntry& entry, std::string text);
  // Gives every named controller without a slot the slot found by its name.
  void ResolveControllers();
  // The first joystick slot 1 to 8 whose device name matches without regard
  // to case, or 0.
  int32_t FindJoystickByName(std::string deviceName);
  // The device check of the start-up, once after the profile is loaded: a
  // controller's bindings are enabled when its joystick is connected, the
  // keyboard's and the mouse's always, any other device's never.
  void EnableBindingsByDevice();

  // Carries out an action; true when it changed the game state at once.
  bool DoAction(int32_t action);
  // Whether the action may run now; may post a refusal message.
  bool IsActionAvailable(int32_t action);
  // Moves the scan filter one step.
  void CycleScanFilter(bool forward);
  // The per-frame autopilot control, before the poll.
  void UpdateAutopilot(SpaceObject& ship, int32_t shipIndex);

  std::vector<MenuEntry> menus;         // the profile's binding menus
  std::vector<Binding> bindings;        // the profile's bindings, in file order
  std::vector<Binding> activeBindings;  // copies of those of the current state
  std::vector<ControllerEntry> controllers;
  float lateralThrust = 0;  // sideways thrust command of the player's ship
  float verticalThrust = 0;
  int32_t probeState = 0;      // 0 idle, 1 ray probe in flight, 2 sphere probe
  float minThrottle = -50.0f;  // lowest throttle reachable by stepping
  float turnBias = 200.0f;     // given to a target whenever it is set
  bool drift = false;
  float driftSpeed = 0;
  Vector3 driftAngles;          // Euler angles of the drift direction
  float laserHeat = 0;          // firing is refused at 100 or more
  bool throttleOnAxis = false;  // a controller axis drives the throttle
  int32_t scanFilter = kScanLongRange;
  PowerPips pips;
  float flightSmoothing = 32.0f;  // divisor of the flight axes' smoothing
  float cameraSmoothing = 8.0f;   // divisor of the camera axes' smoothing
  uint32_t laserSound = 0;        // sound instance of the current volley; 0 none
  int32_t laserSoundTimer = 0;    // frames until laserSound is stopped
  InputMenu menu;
  int32_t autopilotState = kAutopilotOff;
  bool smartPause = true;        // the pause action waits 30 frames
  int32_t pauseCountdown = 0;    // frames left before a deferred pause
  bool suppressPresses = false;  // no new presses in the first poll after a rebuild
  float yaw = 0;                 // the smoothed flight axes
  float pitch = 0;
  float roll = 0;
  float vertical = 0;
  float lateral = 0;
  float cameraX = 0;  // the smoothed external-camera axes
  float cameraY = 0;
  float cameraZ = 0;
  float cameraDistance = 0;
};

// The game's input layer (a program-wide object, app/ProgramObjects.cpp).
extern InputLayer g_InputLayer;
