// Start-up and restart of the game.
#include "game/app/Game.h"

// Applies the settings; the profile, the assets, the warning screen and the
// HUD follow with their own code.
void Game::Start() { ApplySettings(); }

// No world to throw away or build yet.
void Game::Restart() {}
