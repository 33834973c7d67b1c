// The game's own HUD text, laid out glyph by glyph from the font packs (the
// layout itself is on the HUD elements), and the decoding of the texts the
// program keeps in a stored form.
#pragma once

#include <string>

// The display text of a text stored as pairs of characters.
std::string DecodeStoredText(std::string stored);
