// The game's forms of the engine commands that take or give text: the game
// keeps text in byte strings (UTF-8) and copies a returned character array
// into a string, freeing the array.
//
// A minimal form until the registry's text forms land: the one the HUD uses.
#pragma once

#include <string>

std::string FloatToText(float value, int decimals);
