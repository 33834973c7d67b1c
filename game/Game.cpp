/*
 * Builds the game's program-wide objects and carries out its state changes, which rebuild the
 * input bindings and then settle whether the focus object and the HUD are shown.
 */
#include "game/Game.h"

#include "scene3d/Object3D.h"

// Built in this order before the entry point runs, and destroyed in reverse.
InputLayer g_InputLayer;
FontPackList g_FontPacks;
ScratchObject g_ScratchObject;
Game g_Game;
HudPanels g_HudPanels;
std::string g_LineBreak;
HudLayoutContext g_HudLayout;
RawButtons g_RawButtons;
Assets g_Assets;
SolarSystem g_Universe;

Game::Game() : settings("config") {}

void Game::SetState(int32_t s)
{
  if (s == state) return;
  // Stored before the two calls below, because ApplyViewMode reads it to decide on the HUD.
  state = s;
  g_InputLayer.RebuildActiveBindings();
  ApplyViewMode();
}

void Game::ApplyViewMode()
{
  // Stays false when focusIndex is -1 or past the list, which hides the HUD.
  bool focusAlive = false;
  if (focusIndex >= 0 && size_t(focusIndex) < entities.objects.size()) {
    const SpaceObject& focus = entities.objects[size_t(focusIndex)];
    focusAlive = focus.alive;
    TYN::SetObjectVisible(focus.objectId, viewMode == 0 && focusAlive ? 1 : 0);
  }
  if (viewMode == 0) cameraBackOffset = -chaseDistance;
  else if (viewMode == 1) cameraBackOffset = 0;
  SetHudVisible(focusAlive && ((state == kStatePlaying && viewMode == 1) || hudToggle));
}
