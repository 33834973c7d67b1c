// The binding menu and its panel.
#include "game/controls/InputMenu.h"

#include <algorithm>
#include <cstddef>

#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"

// Does nothing until the binding menu lands.
void InputMenu::Build() {}

// Does nothing until the binding menu lands.
void InputMenu::Close() {}

void InputMenu::HighlightRow(int32_t action)
{
  HudPanel* panel = g_HudPanels.Find(panelIndex);
  if (!panel) return;
  InputLayer& input = g_InputLayer;
  bool firstRow = true;
  for (size_t r = 0; r < rowElements.size(); ++r) {
    const int32_t e = rowElements[r];
    if (e < 0 || size_t(e) >= panel->elements.size()) continue;
    HudElement& row = panel->elements[size_t(e)];
    // The row's action as the panel was built: the active bindings may have
    // been rebuilt since.
    const int32_t rowAction = RowAction(int32_t(r));
    if (rowAction == action) {
      // The row flashes and fades back in.
      row.fadeMode = 1;
      for (HudGlyph& item : row.glyphs) item.SetAlpha(30);
    } else {
      const uint8_t c = input.IsActionAvailable(rowAction) && !firstRow ? 255 : 64;
      const uint8_t colour[4] = {c, c, c, c};
      if (!std::equal(colour, colour + 4, row.colour)) {
        std::copy(colour, colour + 4, row.colour);
        row.needsLayout = true;
      }
    }
    firstRow = false;
  }
}

// Does nothing until the binding menu lands.
void InputMenu::Step() {}

int32_t InputMenu::RowAction(int32_t row) const
{
  return row >= 0 && size_t(row) < rowActions.size() ? rowActions[size_t(row)] : 0;
}
