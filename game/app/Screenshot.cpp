// Screenshots into the write folder.
#include "game/app/Game.h"

// Saves nothing until screenshots land; the request stays.
void Game::TakeScreenshot() {}
