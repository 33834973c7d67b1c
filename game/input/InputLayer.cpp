// The input layer's poll of the active bindings, and the raw button tracker.
#include "game/controls/InputLayer.h"

#include "game/hud/RawButtons.h"
#include "game/objects/SpaceObject.h"

// Does nothing until the input layer lands.
void InputLayer::Reset() {}

// No bindings yet: nothing to rebuild until the binding profiles are read.
void InputLayer::RebuildActiveBindings() {}

// Does nothing until the input layer lands.
void InputLayer::PollAndApply(SpaceObject& ship, int32_t shipIndex) {}

// Does nothing until the input layer lands.
void RawButtons::Poll() {}
