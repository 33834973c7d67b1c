// The records of a binding profile: the controllers it expects, its binding
// menus, and its bindings of an input of a device to an axis or action in a
// game state.
#pragma once

#include <cstdint>
#include <string>

struct ControllerEntry {
  std::string name;  // device name to look for among the joystick slots
  int32_t slot = 0;  // engine joystick slot 1 to 8; 0 = none found or none given
};

struct MenuEntry {
  std::string name;    // shown in its binding menu
  int32_t action = 0;  // InputAction run by a short press of the menu's binding
};

// One binding; it holds no text and is copied by value.
struct Binding {
  int32_t controller = -1;  // position of its ControllerEntry
  int32_t value = 0;        // which input of the device
  int32_t action = 0;       // InputAction
  int32_t kind = 0;         // BindingKind
  int32_t device = 0;       // InputDevice
  bool invert = false;      // negate an axis or slider reading
  int32_t context = 0;      // InputContext; 0 when no "mode" line came before
  float threshold = 0;      // of slider readings; no profile line sets it
  bool enabled = false;     // set by the device check at start-up
  float current = 0;        // this frame's reading
  float previous = 0;       // the previous frame's reading
  int32_t menu = -1;        // position of its MenuEntry; -1 = works with no menu open
  bool allowed = false;     // its action is allowed in the current state
};
