// The state handlers that App::Loop runs before each engine frame: the
// playing frame, the paused frame and the warm-up, which generates the sky
// and the planets in one call. Each keeps the camera at the origin of the
// scene (the floating origin) and ends the program when Escape is down at
// its end.
#include <cstddef>

#include "core/base/Error.h"
#include "core/face/Display.h"
#include "core/face/Input.h"
#include "core/face/Text.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/combat/Collisions.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/view/ExternalCamera.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr unsigned int kEscape = 27;
// Passes of the warm-up loop after which an idle planet generator ends it.
constexpr int32_t kWarmupIdlePasses = 100;
// Far more passes than the sky and every planet take: a generator that never
// finishes is reported and the game goes on playing.
constexpr int32_t kWarmupPassLimit = 1000000;
// Playing frames between two steps of the reclaim, counted from 0.
constexpr int32_t kReclaimEvery = 1;
constexpr const char* kPausingText = "Pausing ...";

bool EscapeUp() { return TYN::GetRawKeyState(kEscape) == 0; }

SpaceObject* Entity(Game& game, int32_t index)
{
  std::vector<SpaceObject>& objects = game.entities.objects;
  return index >= 0 && size_t(index) < objects.size() ? &objects[size_t(index)] : nullptr;
}

// The focus object's world position becomes the camera's.
void FollowFocus(Game& game)
{
  if (const SpaceObject* focus = Entity(game, game.focusIndex)) game.cameraWorldPos = focus->position;
}

// One dead entity's object deleted every second frame, taking the free slots
// in turn; a slot leaves the list only once its record is the last, so the
// entity list shrinks from its end. An index at or past the end of the list
// (listed twice, or left by an erase) and a record that lives again are
// skipped.
void Reclaim(Game& game)
{
  std::vector<int32_t>& slots = game.freeSlots;
  if (slots.empty()) return;
  if (++game.reclaimCounter <= kReclaimEvery) return;
  ++game.reclaimCursor;
  if (game.reclaimCursor < 0 || size_t(game.reclaimCursor) >= slots.size()) game.reclaimCursor = 0;
  const int32_t e = slots[size_t(game.reclaimCursor)];
  SpaceObject* record = Entity(game, e);
  if (e != game.focusIndex && e != game.playerIndex && record && !record->alive) {
    if (record->objectId != 0) ReleaseObjectId(record->objectId);
    record->objectId = 0;
    if (size_t(e) + 1 == game.entities.objects.size()) {
      game.entities.Erase(e);
      EraseIndexAt(slots, game.reclaimCursor);
      game.reclaimCursor = 0;
    }
  }
  game.reclaimCounter = 0;
}

// Each hologram light at its object, moved along the object's local axes by
// the record's offsets. A record without a light (all eight were taken) or
// without its entity is passed over.
void PlaceHoloLights(Game& game)
{
  const uint32_t scratch = g_ScratchObject.objectId;
  for (const HoloLight& light : game.holoLights) {
    const SpaceObject* entity = Entity(game, light.entityIndex);
    if (light.lightId == 0 || !entity) continue;
    const uint32_t object = entity->objectId;
    TYN::SetObjectPosition(scratch, TYN::GetObjectX(object), TYN::GetObjectY(object),
                           TYN::GetObjectZ(object));
    TYN::SetObjectRotation(scratch, TYN::GetObjectAngleX(object), TYN::GetObjectAngleY(object),
                           TYN::GetObjectAngleZ(object));
    if (light.offset.x != 0) TYN::MoveObjectLocalX(scratch, light.offset.x);
    if (light.offset.y != 0) TYN::MoveObjectLocalY(scratch, light.offset.y);
    if (light.offset.z != 0) TYN::MoveObjectLocalZ(scratch, light.offset.z);
    TYN::SetPointLightPosition(light.lightId, TYN::GetObjectX(scratch), TYN::GetObjectY(scratch),
                               TYN::GetObjectZ(scratch));
  }
}

// The camera's local position goes into its world position and is kept;
// the camera moves to the origin for the far pass.
void MoveOriginToCamera(Game& game)
{
  const uint32_t camera = game.cameraId;
  const Vector3 local(TYN::GetCameraX(camera), TYN::GetCameraY(camera), TYN::GetCameraZ(camera));
  game.cameraWorldPos.x.Add(local.x);
  game.cameraWorldPos.y.Add(local.y);
  game.cameraWorldPos.z.Add(local.z);
  game.cameraLocalOffset = local;
  TYN::SetCameraPosition(camera, 0, 0, 0);
}

// The far pass, the dust and what lies behind everything else, then the
// camera back where it was and this frame's beams.
void DrawBackground(Game& game, bool advanceDust)
{
  MoveOriginToCamera(game);
  g_Universe.SetCameraPosition(game.cameraWorldPos);
  g_Universe.DrawDust(game.focusIndex, advanceDust);
  TYN::ClearDepthBuffer();
  game.RestoreCameraOffset();
  for (const BeamRecord& beam : game.beams) Beam::Draw(beam);
}

// The sky generator's finished picture on the skybox.
void ApplySkyImage()
{
  SkyTextureGenerator& sky = g_Universe.sky;
  // Until the sky's generator writes its memblock there is no picture.
  if (sky.memblock == 0) return;
  g_Universe.skyImage = uint32_t(g_Assets.NextId(kIdImage));
  MakeImageFromMemblock(sky.memblock, g_Universe.skyImage);
  sky.Reset();
  TYN::SetObjectImage(g_Universe.starfield, g_Universe.skyImage, 0);
}

}  // namespace

bool Game::UpdatePlaying()
{
  beams.clear();
  traffic.Update();
  Reclaim(*this);

  if (playerIndex >= 0) {
    int32_t& countdown = g_InputLayer.pauseCountdown;
    if (countdown > 0) {
      --countdown;
      TYN::PrintLine(kPausingText);
      if (countdown == 0 && state != kStatePaused) SetState(kStatePaused);
    }
    // The actions of the poll may restart the game: the player's record is
    // looked up again for each call.
    if (SpaceObject* player = Entity(*this, playerIndex)) g_InputLayer.UpdateAutopilot(*player, playerIndex);
    if (SpaceObject* player = Entity(*this, playerIndex)) g_InputLayer.PollAndApply(*player, playerIndex);
  }
  planets.Step();
  radar.contacts.clear();
  radar.selected = -1;
  radar.nearest = 0;
  radar.hostileInRange = false;
  g_RawButtons.Poll();
  if (const SpaceObject* focus = Entity(*this, focusIndex)) {
    focusGravityWell = focus->gravityWell;
    cameraWorldPos = focus->position;
  }

  entities.Update(frameParity, playerIndex);
  PlaceHoloLights(*this);
  grid.Prune(frameParity);
  Collisions::Resolve();
  if (const SpaceObject* focus = Entity(*this, focusIndex)) {
    const uint32_t object = focus->objectId;
    focusDelta =
        Vector3(TYN::GetObjectX(object) - focus->enginePos.x, TYN::GetObjectY(object) - focus->enginePos.y,
                TYN::GetObjectZ(object) - focus->enginePos.z);
  }
  ExplosionFlashes::Update(focusDelta.x, focusDelta.y, focusDelta.z);
  UpdateShots();
  g_HudPanels.Update();
  frameParity = uint8_t((frameParity + 1) % 2);

  FollowFocus(*this);
  ExternalCamera::Update(playerIndex);
  DrawBackground(*this, true);
  // A beam fired during the smart-pause countdown pauses at once.
  if (!beams.empty() && g_InputLayer.pauseCountdown > 0 && state != kStatePaused) SetState(kStatePaused);
  DrawHudOverlays();
  gauges.Update();
  targetPanel.Update();
  messages.Update();
  if (screenshotRequested) TakeScreenshot();
  if (showDebug) g_Assets.DrawDebugInfo();
  return EscapeUp();
}

bool Game::UpdatePaused()
{
  if (playerIndex >= 0) {
    if (SpaceObject* player = Entity(*this, playerIndex)) g_InputLayer.PollAndApply(*player, playerIndex);
  }
  g_RawButtons.Poll();
  FollowFocus(*this);
  const uint32_t camera = cameraId;
  for (const Flash& flash : flashes.items) {
    TYN::SetObjectRotation(flash.objectId, TYN::GetCameraAngleX(camera), TYN::GetCameraAngleY(camera),
                           TYN::GetCameraAngleZ(camera));
  }
  g_HudPanels.Update();
  ExternalCamera::Update(playerIndex);
  DrawBackground(*this, false);
  if (hudToggle) {
    DrawHudOverlays();
    gauges.Update();
  }
  if (screenshotRequested) TakeScreenshot();
  return EscapeUp();
}

bool Game::UpdateWarmup()
{
  FollowFocus(*this);
  g_Universe.SetCameraPosition(cameraWorldPos);
  TYN::ClearScreen();
  SetHudVisible(false);
  TYN::RunFrame();

  // The sky first, then until the planet generator has been idle for a
  // while: the universe update keeps handing it the planets near the player.
  int32_t idle = 0;
  int32_t passes = 0;
  while (idle < kWarmupIdlePasses) {
    if (++passes > kWarmupPassLimit) {
      TYN::ReportErrorText("The world's generation did not finish; the game goes on without it.");
      break;
    }
    g_Universe.Update();
    planets.Step();
    if (!warmupSkyReady) {
      if (g_Universe.skyReady) {
        warmupSkyReady = true;
      } else {
        SkyTextureGenerator& sky = g_Universe.sky;
        sky.Step();
        if (sky.stage >= sky.stageCount) {
          g_Universe.skyReady = true;
          ApplySkyImage();
        }
        warmupSkyReady = false;
      }
    }
    if (warmupSkyReady) {
      if (planets.navIndex >= 0) idle = 0;
      else ++idle;
    }
  }
  SetState(kStatePlaying);
  return EscapeUp();
}

void Game::RestoreCameraOffset()
{
  const uint32_t camera = cameraId;
  TYN::SetCameraPosition(camera, cameraLocalOffset.x, TYN::GetCameraY(camera), TYN::GetCameraZ(camera));
  TYN::SetCameraPosition(camera, TYN::GetCameraX(camera), cameraLocalOffset.y, TYN::GetCameraZ(camera));
  TYN::SetCameraPosition(camera, TYN::GetCameraX(camera), TYN::GetCameraY(camera), cameraLocalOffset.z);
}
