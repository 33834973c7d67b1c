// Binding profiles: the choice of the profile and the reading of its
// controllers, bindings and menus.
#include "game/input/Profiles.h"

#include "game/controls/InputLayer.h"

// Does nothing until the binding profiles land.
void InputLayer::SelectProfile() {}

// Does nothing until the binding profiles land.
void InputLayer::LoadProfile(std::string profileName) {}

// Does nothing until the binding profiles land.
void InputLayer::ParseNameIdLine(ControllerEntry& entry, std::string text) {}

// Does nothing until the binding profiles land.
void InputLayer::ParseCtlLine(Binding& binding, int32_t lineContext, std::string text) {}

// Does nothing until the binding profiles land.
void InputLayer::ParseActionLine(MenuEntry& entry, std::string text) {}

// Does nothing until the binding profiles land.
void InputLayer::ResolveControllers() {}

// Finds nothing until the binding profiles land.
int32_t InputLayer::FindJoystickByName(std::string deviceName) { return 0; }

// Finds nothing until the binding profiles land.
bool StrHasEnclosed(std::string text, std::string open, std::string close) { return false; }
