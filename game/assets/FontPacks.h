// The font packs: fonts rendered beforehand into one image per character,
// from which the HUD lays out its texts. The list position is the font number.
#pragma once

struct FontPackList {};

// The game's loaded font packs (a program-wide object, app/ProgramObjects.cpp).
extern FontPackList g_FontPacks;
