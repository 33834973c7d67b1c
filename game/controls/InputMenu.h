// The binding menu: while a binding of the "Menu" action is held, a panel
// fades in listing the open menu's bindings with their gamepad glyphs and
// action names, and only that menu's bindings count presses. Its code is
// with the input layer's (input/).
#pragma once

#include <cstdint>
#include <vector>

struct InputMenu {
  // Builds and appends the menu's panel.
  void Build();
  // Removes the panel and closes the menu; a menu closed before its panel
  // was built runs its entry's action.
  void Close();
  // Flashes the row of the action that has just fired and re-colours the
  // other rows by availability.
  void HighlightRow(int32_t action);

  int32_t panelIndex = -1;           // the menu's panel in the HUD panels; -1 none
  int32_t fade = -32;                // opening counter, in steps of 2
  int32_t selection = -1;            // the open entry of the input layer's menus; -1 none
  std::vector<int32_t> rowBindings;  // per row, its binding in the active bindings
  std::vector<int32_t> rowElements;  // per row, its text element, or -1
  bool keepOpen = false;             // the menu's binding is held this frame
};
