// The game object's settings record: the settings file "config" + ".txt" and
// the debug overlay switch it sets.
#pragma once

#include "game/config/Settings.h"

struct ConfigState {
  SettingsFile settings{"config"};
  bool showDebug = false;  // the debug overlay is drawn
};

// The settings record of the game object.
extern ConfigState& g_ConfigState;
