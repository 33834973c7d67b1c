// The state handlers that App::Loop runs before each engine frame. So far the
// warm-up enters the playing state at once, and every handler ends the
// program when Escape is down at its end.
#include "core/face/Input.h"
#include "game/app/Game.h"

namespace {
constexpr unsigned int kEscape = 27;
bool EscapeUp() { return TYN::GetRawKeyState(kEscape) == 0; }
}  // namespace

// Nothing moves yet: no space objects, no HUD.
bool Game::UpdatePlaying() { return EscapeUp(); }

// Nothing moves while paused.
bool Game::UpdatePaused() { return EscapeUp(); }

// No sky or planets to generate yet: straight on to playing.
bool Game::UpdateWarmup()
{
  SetState(kStatePlaying);
  return EscapeUp();
}

// Does nothing until the playing frame lands.
void Game::RestoreCameraOffset() {}
