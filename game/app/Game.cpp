// The game object's state machine and its view mode.
#include "game/app/Game.h"

#include "game/controls/InputLayer.h"

void Game::SetState(int32_t s)
{
  if (s == state) return;
  state = s;
  g_InputLayer.RebuildActiveBindings();
  ApplyViewMode();
}

void Game::ApplyViewMode()
{
  const bool focusAlive = ApplyViewToFocus(*this);
  SetHudVisible(focusAlive && ((state == kStatePlaying && viewMode == 1) || hudToggle));
}
