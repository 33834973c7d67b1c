// The binding menu and its panel.
#include "game/controls/InputMenu.h"

#include <cstddef>

// Does nothing until the binding menu lands.
void InputMenu::Build() {}

// Does nothing until the binding menu lands.
void InputMenu::Close() {}

// Does nothing until the binding menu lands.
void InputMenu::HighlightRow(int32_t action) {}

// Does nothing until the binding menu lands.
void InputMenu::Step() {}

int32_t InputMenu::RowAction(int32_t row) const
{
  return row >= 0 && size_t(row) < rowActions.size() ? rowActions[size_t(row)] : 0;
}
