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
  // The per-frame step of an open menu, the last of the input poll: the
  // panel fades in, and the menu closes in the first frame in which its
  // binding is not held.
  void Step();
  // The action of a row of the panel; 0 for a row it does not have.
  int32_t RowAction(int32_t row) const;

  int32_t panelIndex = -1;  // the menu's panel in the HUD panels; -1 none
  int32_t fade = -32;       // opening counter, in steps of 2
  int32_t selection = -1;   // the open entry of the input layer's menus; -1 none
  // Per row, its binding in the active bindings at the time the panel was
  // built. Every change of state rebuilds those while the menu may stay
  // open, so rows name their binding's action as well.
  std::vector<int32_t> rowBindings;
  std::vector<int32_t> rowActions;   // per row, the action of its binding
  std::vector<int32_t> rowElements;  // per row, its text element, or -1
  bool keepOpen = false;             // the menu's binding is held this frame
};
