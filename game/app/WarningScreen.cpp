// The photosensitivity warning screen of the start-up.
#include "game/app/Game.h"

// Shows nothing until the warning screen lands.
void Game::ShowPhotosensitivityWarning() {}
