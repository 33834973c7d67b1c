#include "game/input/InputLayer.h"

// No bindings yet: nothing to rebuild until the binding profiles are read.
void InputLayer::RebuildActiveBindings() {}
