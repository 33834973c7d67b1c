// The game's own HUD text, laid out glyph by glyph from the font packs (the
// layout itself is on the HUD elements), and the decoding of the texts the
// program keeps in a stored form.
#pragma once

#include <cstdint>
#include <string>

// What a stored pair (lo, hi) holds above its character's code: the pair
// stands for the character lo + 16 x hi - kStoredTextOffset.
constexpr int32_t kStoredTextOffset = 1000;

// The display text of a text stored as pairs of characters, read from the
// last pair to the first; a text of odd length has its first character
// skipped, and a pair below the offset gives nothing.
std::string DecodeStoredText(std::string stored);
