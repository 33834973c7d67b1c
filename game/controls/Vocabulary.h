// The input vocabulary: every word a binding profile may use (devices, axes,
// actions, contexts and binding kinds), each with an id in one of four
// groups, and the game object's input record that holds it. A binding stores
// a word's number within its group (the id minus the group's base).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Group 1 (base 1000): a binding's device kind.
enum InputDevice : int32_t {
  kDeviceControllerAxis = 1,
  kDeviceControllerButton = 2,
  kDeviceControllerSlider = 3,
  kDeviceControllerPov = 4,
  kDeviceKeyboard = 5,
  kDeviceMouseAxis = 6,
  kDeviceMouseButton = 7,
  kDeviceMouseWheel = 8,
};

// Group 2 (base 2000): a binding's axis or action.
enum InputAction : int32_t {
  kActionYaw = 1,
  kActionPitch = 2,
  kActionRoll = 3,
  kActionVertical = 4,
  kActionLateral = 5,
  kActionThrottle = 6,
  kActionThrottleFullAhead = 7,
  kActionThrottleFullStop = 8,
  kActionThrottleFullReverse = 9,
  kActionThrottleHalfStepUp = 10,
  kActionThrottleHalfStepDown = 11,
  kActionFire1 = 12,
  kActionDrift = 13,
  kActionAutopilot = 14,
  kActionTargetAhead = 15,
  kActionTargetScan = 16,
  kActionTargetNext = 17,
  kActionTargetPrev = 18,
  kActionTargetFilterNext = 19,
  kActionTargetFilterPrev = 20,
  kActionInter = 21,
  kActionCamera = 22,
  kActionCameraRotateLeft = 23,
  kActionCameraRotateRight = 24,
  kActionCameraReset = 25,
  kActionCameraRotateX = 26,
  kActionCameraRotateY = 27,
  kActionCameraRotateZ = 28,
  kActionCameraDist = 29,
  kActionHud = 30,
  kActionPipSys = 31,
  kActionPipEng = 32,
  kActionPipWep = 33,
  kActionPipDefault = 34,
  kActionMenu = 35,
  kActionMenuUp = 36,
  kActionMenuDown = 37,
  kActionMenuLeft = 38,
  kActionMenuRight = 39,
  kActionMenuConfirm = 40,
  kActionMenuBack = 41,
  kActionPause = 42,
  kActionRestart = 43,
  kActionScreenshot = 44,
};

// Group 3 (base 3000): the game state in which a binding works; 2 and 3 are
// the playing and paused state numbers.
enum InputContext : int32_t {
  kContextGlobal = 1,
  kContextPlaying = 2,
  kContextPaused = 3,
};

// Group 4 (base 3100): how a digital input counts.
enum BindingKind : int32_t {
  kBindingInc = 1,
  kBindingDec = 2,
  kBindingPress = 3,
};

struct VocabularyEntry {
  int32_t id = 0;
  std::string key;          // the word as written in profiles
  std::string displayName;  // shown in the binding menu; empty for some words
};

struct InputVocabulary {
  // Registers every device, axis, action, context and binding kind.
  void Build();
  // Appends an entry with its lower-cased key and id.
  void AddAction(int32_t id, std::string key, std::string displayName);
  // The same with an empty display name.
  void Add(int32_t id, std::string key);
  // The position of the first entry whose key matches without regard to
  // case, or -1.
  int32_t IndexOf(std::string name) const;
  // The number of the named word within group 1 to 4, or 0.
  int32_t LookupInGroup(int32_t group, std::string name) const;
  // The display name of the first entry with the id, its key when it has
  // none, or the empty text.
  std::string DisplayName(int32_t id) const;

  std::vector<VocabularyEntry> entries;  // in registration order
  std::vector<std::string> lowerKeys;    // parallel to entries
  std::vector<int32_t> ids;              // parallel to entries
};

struct InputState {
  InputVocabulary vocabulary;
};

// The input record of the game object.
extern InputState& g_InputState;
