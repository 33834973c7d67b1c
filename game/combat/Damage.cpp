// Damage and explosions: the shield absorbs a hit; when it is used up the
// object bursts into flashes with an explosion sound and is removed.
#include <cmath>
#include <cstdlib>

#include "game/audio/Sound.h"
#include "game/combat/CombatState.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/HudState.h"
#include "game/objects/Geometry.h"
#include "game/objects/SpaceObject.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kExplosionFlashes = 100;
constexpr int32_t kShieldDelayFrames = 300;
// The least speed of a moving ship's burst.
constexpr float kLeastBurstSpeed = 0.25f;

void HidePanel(int32_t panel)
{
  std::vector<HudPanel>& panels = g_HudPanels.panels;
  if (panel >= 0 && size_t(panel) < panels.size()) panels[size_t(panel)].SetVisible(false);
}

void HideSprite(int32_t sprite)
{
  if (sprite != 0) TYN::SetSpriteVisible(uint32_t(sprite), 0);
}

// A flash life of 100 to 200 frames.
int32_t BurstLife() { return 100 + std::rand() % 101; }

// 100 flashes from the object's engine position: every way for a ship at
// rest, else a burst that narrows along the direction of motion.
void Explode(SpaceObject& object)
{
  FlashList& flashes = g_CombatState.flashes;
  const Vector3 at = ObjectPosition(object.objectId);
  if (object.speed == 0) {
    for (int32_t i = 0; i < kExplosionFlashes; ++i) {
      const float ax = float(std::rand() % 361);
      const float ay = float(std::rand() % 361);
      const float az = float(std::rand() % 361);
      flashes.Spawn(at.x, at.y, at.z, ax, ay, az, kLeastBurstSpeed, BurstLife(), object.radius * 100);
    }
    return;
  }
  if (std::fabs(object.speed) < kLeastBurstSpeed)
    object.speed = object.speed < 0 ? -kLeastBurstSpeed : kLeastBurstSpeed;
  float spread = 180;
  float sizeFactor = 100;
  float flashSpeed = object.speed * 0.01f;
  for (int32_t i = 0; i < kExplosionFlashes; ++i) {
    flashSpeed += object.speed * 0.01f;
    const int32_t range = int32_t(std::ceil(2 * spread)) + 1;
    const float ax = object.heading.x + float(std::rand() % range) - spread;
    const float ay = object.heading.y + float(std::rand() % range) - spread;
    flashes.Spawn(at.x, at.y, at.z, ax, ay, object.heading.z, flashSpeed, BurstLife(),
                  object.radius * sizeFactor);
    spread -= 1.7f;
    sizeFactor -= 0.6f;
  }
}

void ExplosionSound(const Vector3& at)
{
  const GameSound sound = GameSound(kSoundExplode1 + std::rand() % 3);
  PlaySoundAt(SoundId(sound), at.x, at.y, at.z, 0.1f, 0.5f + float(std::rand() % 6) * 0.1f);
}

// The camera's object has died: the cockpit view without a ship, the HUD
// hidden; for the player's ship also the gauges, the target panel and the
// messages.
void LoseFocus(SpaceObject& object, bool isPlayer)
{
  CameraState& camera = g_CameraState;
  // Of the view mode only the camera's part: with the focus dead, its HUD
  // part is the hiding below.
  if (camera.viewMode != 0) {
    camera.viewMode = 1;
    camera.ApplyViewToFocus(g_SpaceState);
  }
  HudState& hud = g_HudState;
  hud.SetHudVisible(false, g_SpaceState, camera);
  TYN::SetObjectPosition(object.objectId, 0, 0, 0);
  if (!isPlayer) return;
  hud.gauges.shown = false;
  HideSprite(hud.gauges.throttleBar);
  HideSprite(hud.gauges.shieldBar);
  HideSprite(hud.gauges.powerBar);
  HidePanel(hud.gauges.panel);
  hud.targetPanel.shown = false;
  HidePanel(hud.targetPanel.panel);
  HideSprite(hud.targetPanel.shieldBar);
  hud.messages.entries.clear();
  hud.messages.state = -1;
  hud.messages.Update();
  HidePanel(hud.messages.panel);
}

}  // namespace

void SpaceObject::TakeDamage(int32_t index, float amount, int32_t shake)
{
  // A dead object has exploded and left already; a second hit in the same
  // frame must not burst and remove it again.
  if (!alive) return;
  const SpaceState& space = g_SpaceState;
  const bool isPlayer = index == space.playerIndex;
  float divisor = armour;
  if (isPlayer) divisor = armour * (1 + g_InputLayer.pips.damageFactor);
  if (divisor != 1) amount /= divisor;
  shield -= amount;
  if (shield > 0) {
    shieldDelay = kShieldDelayFrames;
    if (isPlayer) g_CameraState.shakeFrames = shake;
    return;
  }

  Explode(*this);
  ExplosionSound(ObjectPosition(objectId));
  Remove(index);
  if (index == g_CameraState.focusIndex) LoseFocus(*this, isPlayer);
}
