// The game object's state machine and its view mode.
#include "game/app/Game.h"

#include "game/controls/InputLayer.h"
#include "scene3d/face/Objects.h"

void Game::SetState(int32_t s)
{
  if (s == state) return;
  state = s;
  g_InputLayer.RebuildActiveBindings();
  ApplyViewMode();
}

void CameraState::ApplyViewMode()
{
  const Game& game = g_Game;
  bool focusAlive = false;
  const std::vector<SpaceObject>& objects = game.entities.objects;
  if (focusIndex >= 0 && size_t(focusIndex) < objects.size()) {
    const SpaceObject& focus = objects[size_t(focusIndex)];
    focusAlive = focus.alive;
    TYN::SetObjectVisible(focus.objectId, viewMode == 0 && focusAlive ? 1 : 0);
  }
  if (viewMode == 0) cameraBackOffset = -chaseDistance;
  else if (viewMode == 1) cameraBackOffset = 0;
  g_Game.SetHudVisible(focusAlive && ((game.state == kStatePlaying && viewMode == 1) || game.hudToggle));
}
