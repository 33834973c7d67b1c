// The binding menu and its panel.
#include "game/controls/InputMenu.h"

// Does nothing until the binding menu lands.
void InputMenu::Build() {}

// Does nothing until the binding menu lands.
void InputMenu::Close() {}

// Does nothing until the binding menu lands.
void InputMenu::HighlightRow(int32_t action) {}
