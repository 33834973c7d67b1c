// The text-entry overlay.
#pragma once

namespace TYN {
// Builds the overlay's sprites and text from the current virtual resolution.
void CreateTextEntryOverlay();
// Per-frame update, called by the input update; nothing when inactive.
void UpdateTextEntry();
// Draws the overlay at the end of the front 2D pass; nothing when inactive.
void DrawTextEntry();
// Whether the overlay is shown and takes the keyboard.
bool IsTextEntryActive();
}  // namespace TYN
