// The game's start-up, restart and state handlers as far as they are built:
// start-up applies the settings, the warm-up enters the playing state, and
// every handler ends the program when Escape is down at its end.
#include "core/Input.h"
#include "game/Game.h"

namespace {
constexpr unsigned int kEscape = 27;
bool EscapeUp() { return TYN::GetRawKeyState(kEscape) == 0; }
}  // namespace

void Game::Start() { ApplySettings(); }

void Game::Restart() {}

bool Game::UpdatePlaying() { return EscapeUp(); }

bool Game::UpdatePaused() { return EscapeUp(); }

bool Game::UpdateWarmup()
{
  SetState(kStatePlaying);
  return EscapeUp();
}

void Game::SetHudVisible(bool visible)
{
  if (playerIndex >= 0) {
    bool playerAlive =
        size_t(playerIndex) < entities.objects.size() && entities.objects[size_t(playerIndex)].alive;
    if (!playerAlive) visible = false;
  }
  gauges.shown = visible;
  targetPanel.shown = visible;
}

void InputLayer::RebuildActiveBindings() {}

void InputVocabulary::Build() {}
