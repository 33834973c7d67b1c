// Showing and hiding the HUD. So far the gauges' and the target panel's
// shown flags are all it switches.
#include "game/hud/HudState.h"

#include <cstddef>

#include "game/objects/SpaceState.h"

void HudState::SetHudVisible(bool visible)
{
  const SpaceState& space = g_SpaceState;
  if (space.playerIndex >= 0) {
    const std::vector<SpaceObject>& objects = space.entities.objects;
    bool playerAlive = size_t(space.playerIndex) < objects.size() && objects[size_t(space.playerIndex)].alive;
    if (!playerAlive) visible = false;
  }
  gauges.shown = visible;
  targetPanel.shown = visible;
}
