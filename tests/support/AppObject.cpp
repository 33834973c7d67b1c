// The application object that the engine's entry calls, for test programs
// (the game's program defines its own).
#include "core/face/App.h"

App g_App;
