// The game object, which holds almost all game state, and the other
// program-wide objects of the game. All of them have static storage and are
// built before the entry point runs, in the order they are declared here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/assets/Assets.h"
#include "game/hud/Hud.h"
#include "game/input/Input.h"
#include "game/input/Settings.h"
#include "game/objects/Combat.h"
#include "game/objects/Entities.h"
#include "game/world/Planets.h"
#include "game/world/SolarSystem.h"
#include "game/world/TwoPartScalar.h"

// The game states; the input layer's binding contexts reuse 2 and 3.
enum GameState : int32_t {
  kStatePlaying = 2,
  kStatePaused = 3,
  kStateRestart = 5,
  kStateWarmup = 7,
};

// The engine object ID and size of the invisible 1 x 1 plane that the game
// places on other objects to compute offset positions and directions.
struct ScratchObject {
  uint32_t objectId = 0;
  float size = 0;
};

class Game {
 public:
  Game();

  int32_t GetState() const { return state; }
  // A new state rebuilds the active bindings and re-applies the view mode;
  // the current state changes nothing.
  void SetState(int32_t s);
  // Shows the focus object in the chase view only, sets the camera's back
  // offset and shows or hides the HUD.
  void ApplyViewMode();
  float GetHoloLightRange() const { return holoLightRange; }
  void SetHoloLightRange(float range) { holoLightRange = range; }

  // Reads "config" + ".txt" and applies the window, vsync, multisampling,
  // debug, smart-pause and volume settings; builds the input vocabulary.
  void ApplySettings();

  // Start-up, run once by App::Begin.
  void Start();
  // Throws the world away and builds a new one; the state stays.
  void Restart();
  // The handlers of states 2, 3 and 7: false when Escape is down at their
  // end, which ends the program.
  bool UpdatePlaying();
  bool UpdatePaused();
  bool UpdateWarmup();
  void SetHudVisible(bool visible);

  float cameraBackOffset = 0;
  int32_t viewMode = 1;  // 1 cockpit, 0 chase
  int32_t chaseYawSector = 0;
  float chaseYaw = 0;
  int32_t focusIndex = -1;  // the entity the camera follows
  float cockpitOffsetY = 0;
  float cockpitOffsetZ = 0;
  float chaseDistance = 0;
  float cameraLag = 0;
  int32_t shakeFrames = 0;
  float farRange = 9999999.0f;
  Vector3 cameraLocalOffset;
  Vector3 shakeOffset;
  float screenBottom = 0;
  bool screenResized = false;
  uint32_t sightSprite = 0;
  Vector3 freeLookAngles;
  float zoomOffset = 0;
  bool hudToggle = true;  // the HUD outside the cockpit view
  uint32_t cameraId = 1;
  bool shadowsEnabled = false;
  bool sunLight = true;
  bool warmupSkyReady = false;
  EntityList entities;
  SpatialGrid grid;
  FlashList flashes;
  uint8_t frameParity = 0;
  int32_t state = kStateWarmup;
  PlanetGenerator planets;
  BigPosition cameraWorldPos;
  Vector3 focusDelta;
  int32_t focusGravityWell = 0;
  int32_t playerIndex = 0;
  std::vector<Shot> shots;
  std::vector<BeamRecord> beams;
  uint32_t beamObject = 0;
  Radar radar;
  GaugePanel gauges;
  TargetPanel targetPanel;
  TargetCompass compass;
  std::vector<int32_t> freeSlots;
  int32_t reclaimCounter = 0;
  int32_t reclaimCursor = 0;
  std::vector<HoloLight> holoLights;
  float holoLightRange = 100.0f;
  HoloDisplay holo;
  float engineSoundRate = 0.75f;
  SettingsFile settings;
  bool showDebug = false;
  InputVocabulary vocabulary;
  MessageQueue messages;
  TrafficSpawner traffic;
  bool screenshotRequested = false;
  float version = 0.1f;
};

extern InputLayer g_InputLayer;
extern FontPackList g_FontPacks;
extern ScratchObject g_ScratchObject;
extern Game g_Game;
extern HudPanels g_HudPanels;
// The one-character text of code 13 that the warning screen puts between
// its sentences; empty until start-up sets it.
extern std::string g_LineBreak;
extern HudLayoutContext g_HudLayout;
extern RawButtons g_RawButtons;
extern Assets g_Assets;
extern SolarSystem g_Universe;
