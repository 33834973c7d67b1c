// The game object, which holds almost all game state. Its fields are grouped
// in records, one per concern, each declared by the folder that owns the
// concern; code below the application takes the record it needs through the
// record's reference (g_CameraState, g_SpaceState, ...), which names this
// object's part:
//   ConfigState     settings, showDebug                          config/
//   WorldState      cameraWorldPos, shadowsEnabled, sunLight,
//                   traffic                                      world/
//   GenerationState planets                                      world/procgen/
//   SpaceState      entities, grid, frameParity, playerIndex,
//                   radar, freeSlots, reclaimCounter,
//                   reclaimCursor                                objects/
//   CameraState     the camera and view fields, focusIndex,
//                   screenshotRequested                          view/
//   AudioState      engineSoundRate                              audio/
//   HudState        the HUD's panels, sight, messages and
//                   hologram display                             hud/
//   CombatState     flashes, shots, beams, beamObject            combat/
//   InputState      vocabulary                                   input/
//   MediaState      the development folder aliases               assets/
// The game object adds the state machine and the start-up, restart and frame
// handlers.
#pragma once

#include <cstdint>

#include "game/assets/MediaList.h"
#include "game/audio/AudioState.h"
#include "game/combat/CombatState.h"
#include "game/config/ConfigState.h"
#include "game/hud/HudState.h"
#include "game/input/Vocabulary.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/WorldState.h"
#include "game/world/procgen/Planets.h"

// The game states; the input layer's binding contexts reuse 2 and 3.
enum GameState : int32_t {
  kStatePlaying = 2,
  kStatePaused = 3,
  kStateRestart = 5,
  kStateWarmup = 7,
};

class Game : public ConfigState,
             public WorldState,
             public GenerationState,
             public SpaceState,
             public CameraState,
             public AudioState,
             public HudState,
             public CombatState,
             public InputState,
             public MediaState {
 public:
  int32_t GetState() const { return state; }
  // A new state rebuilds the active bindings and re-applies the view mode;
  // the current state changes nothing.
  void SetState(int32_t s);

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

  bool warmupSkyReady = false;  // working flag of the warm-up loop
  int32_t state = kStateWarmup;
  float version = 0.1f;  // shown on the warning screen
};

// The game object (a program-wide object, app/ProgramObjects.cpp).
extern Game g_Game;
