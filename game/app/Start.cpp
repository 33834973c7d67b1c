// Start-up and restart of the game.
#include "core/base/File.h"
#include "core/face/Display.h"
#include "core/face/Input.h"
#include "core/face/Sound.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/assets/FontPacks.h"
#include "game/assets/ResourcePack.h"
#include "game/controls/InputLayer.h"
#include "game/hud/Hud.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/Radar.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/Spawning.h"
#include "game/world/SolarSystem.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

// The message strip above the bottom of the screen: one centred text
// element, placed by the message queue and starting faded out.
void BuildMessagePanel(MessageQueue& messages)
{
  HudPanel panel(kScreenPanel);
  panel.defaultTextSize = 24;
  panel.hoverTracking = true;
  panel.x = 20;
  panel.y = 600;
  panel.width = 984;
  panel.height = 30;
  panel.AddElement(HudElement(0, 0, 984, 30, kTextElement, 1, ""));
  g_HudPanels.panels.push_back(panel);
  messages.panel = int32_t(g_HudPanels.panels.size()) - 1;
  messages.Layout();
  g_HudPanels.panels.back().elements[0].fadeMode = 2;
}

// The hidden strip that draws each laser beam: 0.1 wide and 1 long, lying
// along its +Z axis from its origin.
uint32_t MakeBeamPlane()
{
  const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectPlane(id, 0.1f, 1.0f);
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectVisible(id, 0);
  TYN::SetObjectColor(id, 230, 230, 0, 200);
  TYN::SetObjectLightMode(id, 0);
  TYN::MoveObjectLocalZ(id, 0.5f);
  TYN::RotateObjectLocalX(id, 90);
  TYN::FixObjectPivot(id);
  return id;
}

// The gun sight, centred on the 1024 x 768 virtual screen and hidden; the
// input layer shows it.
uint32_t MakeSight()
{
  const uint32_t id = uint32_t(g_Assets.NextId(kIdSprite));
  TYN::CreateSprite(id, 0);
  TYN::SetSpriteSize(id, 128, 128);
  TYN::SetSpriteImage(id, uint32_t(g_Assets.GetImage("sight")));
  TYN::SetSpritePosition(id, 448, 320);
  TYN::SetSpriteVisible(id, 0);
  return id;
}

}  // namespace

void Game::Start()
{
  ApplySettings();
  TYN::WaitForJoystickDetection();
  g_InputLayer.SelectProfile();
  g_InputLayer.EnableBindingsByDevice();
  g_InputLayer.RebuildActiveBindings();
  if (sunLight) TYN::SetSunActive(1);
  else TYN::SetAmbientColor(64, 64, 64);

  LoadMedia();
  if (g_Assets.fromFiles) g_Assets.Add(kAssetImage, "starfield", MediaPath("media") + "starfield.png");

  // The pack stays open for the loads of start-up.
  g_Assets.keepPackOpen = true;
  std::vector<AssetEntry>& sounds = g_Assets.sounds.entries;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (g_Assets.fromFiles) {
      TYN::LoadSound(uint32_t(i + 1), sounds[i].path.c_str());
      sounds[i].id = int32_t(i + 1);
    } else {
      sounds[i].id = ResourcePack::Load(kPackSound, int32_t(i));
    }
  }
  for (size_t i = 0; i < g_Assets.models.entries.size() && !g_Assets.packFailed; ++i) {
    g_Assets.GetModelAt(int32_t(i));
  }
  for (size_t i = 0; i < g_Assets.fontPackNames.size() && !g_Assets.packFailed; ++i) {
    if (g_Assets.fromFiles) g_FontPacks.AddFromFile(g_Assets.fontPackNames[i]);
    else g_FontPacks.AddFromPack(int32_t(i));
  }
  g_LineBreak = CodeToChar(13);
  const bool closed = !g_Assets.fromFiles && !g_Assets.packFailed && !ShowPhotosensitivityWarning();
  if (g_Assets.packFile != 0) {
    TYN::CloseFile(uint32_t(g_Assets.packFile));
    g_Assets.packFile = 0;
  }
  g_Assets.keepPackOpen = false;
  // Without its whole pack the game has shown the one message and ends at
  // the first pass; a close during the warning screen ends it at the
  // entry's next drain of messages: nothing more is built.
  if (g_Assets.packFailed || closed) return;

  g_Assets.MeasureModels();
  beamObject = MakeBeamPlane();
  planets.AddModel("sphere", 64);
  if (g_ScratchObject.objectId == 0) {
    g_ScratchObject.Create(1.0f, 1.0f);
    TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  }
  g_RawButtons.buttons.assign(size_t(g_RawButtons.buttonCount), {false, false});

  cameraLag = 20;
  chaseYawSector = 0;
  TYN::SetCameraRange(1, 0.2f, farRange);
  screenBottom = TYN::GetScreenBoundsBottom();
  screenResized = false;
  sightSprite = MakeSight();

  holo.CreatePlane();
  Hud::BuildGauges(gauges);
  Hud::BuildTargetPanel(targetPanel);
  BuildMessagePanel(messages);

  Restart();
  ApplyViewMode();
}

namespace {

void ShowSprite(int32_t sprite)
{
  if (sprite != 0) TYN::SetSpriteVisible(uint32_t(sprite), 1);
}

// The gauge, target and message panels shown, each text laid out again.
void ShowHudPanels(HudState& hud)
{
  hud.gauges.shown = true;
  ShowSprite(hud.gauges.throttleBar);
  ShowSprite(hud.gauges.shieldBar);
  ShowSprite(hud.gauges.powerBar);
  // A readout panel is in the list once its bars are built.
  if (hud.gauges.throttleBar != 0) {
    if (HudPanel* panel = g_HudPanels.Find(hud.gauges.panel)) panel->SetVisible(true);
  }
  hud.targetPanel.shown = true;
  if (hud.targetPanel.shieldBar != 0) {
    if (HudPanel* panel = g_HudPanels.Find(hud.targetPanel.panel)) panel->SetVisible(true);
  }
  ShowSprite(hud.targetPanel.shieldBar);
  if (HudPanel* panel = g_HudPanels.Find(hud.messages.panel)) panel->SetVisible(true);
}

}  // namespace

void Game::Restart()
{
  std::vector<NavPoint>& points = g_Universe.navPoints;
  for (size_t i = 0; i < points.size(); ++i) points[i].Release(int32_t(i));
  points.clear();
  g_Universe.bodies.clear();
  for (const HoloLight& light : holoLights) {
    if (light.lightId != 0 && TYN::GetPointLightExists(light.lightId)) TYN::DeletePointLight(light.lightId);
  }
  holoLights.clear();

  focusIndex = 0;
  cameraBackOffset = 0;
  screenBottom = TYN::GetScreenBoundsBottom();
  screenResized = false;
  ApplyViewMode();

  for (const Flash& flash : flashes.items) ReleaseObjectId(flash.objectId);
  flashes.items.clear();
  shots.clear();
  freeSlots.clear();
  reclaimCursor = 0;
  reclaimCounter = 0;
  for (SpaceObject& object : entities.objects) {
    if (object.objectId == 0) continue;
    StopEngineHum(object);
    object.ReleaseResources();
    ReleaseObjectId(object.objectId);
  }
  entities.objects.clear();
  grid.keys.clear();
  grid.cells.clear();
  grid.pairs.clear();
  grid.slideHits.clear();
  g_InputLayer.Reset();

  planets.step = 0;
  planets.bodyIndex = -1;
  planets.modelIndex = -1;
  planets.navIndex = -1;
  planets.layerProgress = 0;
  planets.job.texture.Reset();
  planets.job.started = false;
  planets.job.shadeRow = 0;
  planets.job.seed = 0;

  messages.entries.clear();
  messages.state = -1;
  messages.Update();
  traffic.Reset();
  g_Universe.Build(11, farRange * 0.9f);
  ShowHudPanels(*this);

  // The player's fighter, near the fourth navigation point; spawned into
  // the emptied list, it is record 0, the player's index.
  SpaceObject player;
  player.kind = kKindFighter;
  if (points.size() > 3) player.position = points[3].position;
  player.position.x.Add(0);
  player.position.y.Add(0);
  player.position.z.Add(1202050);
  player.driveState = 0;
  player.gravityWell = 3;
  player.faction = 1;
  SpawnSpaceObject(player, 1.0f, 180.0f, 0, 0);
  focusIndex = playerIndex;

  const SpaceObject& ship = entities.objects[size_t(playerIndex)];
  cockpitOffsetZ = -0.5f;
  cockpitOffsetY = ship.kind == kKindCruiser ? 0.2f : 0;
  chaseDistance = ship.kind == kKindCruiser ? 40.0f : 20.0f;
  g_InputLayer.flightSmoothing = ship.turnDivisor * 0.5f;
  entities.objects[0].orders.clear();
}
