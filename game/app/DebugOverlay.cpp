// The debug overlay: resource and world statistics in the print text.
#include "game/assets/Assets.h"

// Prints nothing until the debug overlay lands.
void Assets::DrawDebugInfo() {}
