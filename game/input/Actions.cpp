// The actions of the input layer and the autopilot control.
#include "game/controls/InputLayer.h"

#include "game/objects/SpaceObject.h"

// Does nothing until the action dispatch lands.
bool InputLayer::DoAction(int32_t action) { return false; }

// Allows nothing until the action dispatch lands.
bool InputLayer::IsActionAvailable(int32_t action) { return false; }

// Does nothing until the action dispatch lands.
void InputLayer::CycleScanFilter(bool forward) {}

// Does nothing until the action dispatch lands.
void InputLayer::UpdateAutopilot(SpaceObject& ship, int32_t shipIndex) {}
