// The game's application hooks for test programs that link the engine's entry
// without the game: the loop ends at once. A test that needs hooks of its own
// defines all three, and these are left out.
#include "core/face/App.h"

void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}
