// Showing and hiding the HUD: the gauge, target and message panels with
// their bars, and the gun sight in the cockpit view.
#include "game/hud/HudState.h"

#include <cstddef>

#include "game/hud/HudPanels.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene2d/face/Sprites.h"

namespace {

// Items not built yet are left alone.
void ShowSprite(uint32_t sprite, bool show)
{
  if (sprite != 0) TYN::SetSpriteVisible(sprite, show ? 1 : 0);
}

void ShowPanel(int32_t index, bool show)
{
  if (HudPanel* panel = g_HudPanels.Find(index)) panel->SetVisible(show);
}

}  // namespace

void HudState::SetHudVisible(bool visible, const SpaceState& space, const CameraState& camera)
{
  if (space.playerIndex >= 0) {
    const std::vector<SpaceObject>& objects = space.entities.objects;
    bool playerAlive = size_t(space.playerIndex) < objects.size() && objects[size_t(space.playerIndex)].alive;
    if (!playerAlive) visible = false;
  }
  gauges.shown = visible;
  ShowSprite(uint32_t(gauges.throttleBar), visible);
  ShowSprite(uint32_t(gauges.shieldBar), visible);
  ShowSprite(uint32_t(gauges.powerBar), visible);
  // The two readout panels hold index 0 until they are built, with their bars.
  if (gauges.throttleBar != 0) ShowPanel(gauges.panel, gauges.shown);
  targetPanel.shown = visible;
  if (targetPanel.shieldBar != 0) ShowPanel(targetPanel.panel, visible);
  ShowSprite(uint32_t(targetPanel.shieldBar), targetPanel.shown);
  ShowPanel(messages.panel, visible);
  ShowSprite(sightSprite, visible && camera.viewMode == 1);
}
