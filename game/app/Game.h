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
//                   reclaimCursor, holoLights                    objects/
//   CameraState     the camera and view fields, focusIndex,
//                   screenshotRequested                          view/
//   AudioState      engineSoundRate                              audio/
//   HudState        the HUD's panels, sight, messages and
//                   hologram display                             hud/
//   CombatState     flashes, shots, beams, beamObject            combat/
//   InputState      vocabulary                                   controls/
//   MediaState      the development folder aliases               assets/
// The game object adds the state machine, the start-up, restart and frame
// handlers, the warning screen, the HUD overlays and the screenshot.
#pragma once

#include <cstdint>

#include "game/assets/MediaList.h"
#include "game/audio/AudioState.h"
#include "game/combat/CombatState.h"
#include "game/config/ConfigState.h"
#include "game/controls/Vocabulary.h"
#include "game/hud/HudState.h"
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
  // Puts the camera back at cameraLocalOffset, one axis at a time.
  void RestoreCameraOffset();
  // The view mode applied: the focus object and the camera's back offset
  // (CameraState::ApplyViewToFocus), then the HUD, shown while the focus
  // object lives and either the game is playing in the cockpit view or the
  // HUD toggle is on.
  void ApplyViewMode();
  // The HUD shown or hidden by this game's own space and camera.
  void SetHudVisible(bool visible) { HudState::SetHudVisible(visible, *this, *this); }

  // The photosensitivity warning with the logo, faded in for 500 frames and
  // out again; it runs its own frames and answers the window's messages
  // between them, its input left waiting. False when the window was asked
  // to close meanwhile: the screen ends at once, the quit waits for the entry.
  bool ShowPhotosensitivityWarning();
  // Renders the scene and saves the visible area as the first free
  // "Screenshot_" + n + ".png" of the write folder; clears the request.
  void TakeScreenshot();
  // The radar, the target compass and the target box, and the re-layout of
  // the bottom-anchored panels when the screen's bottom edge moved.
  void DrawHudOverlays();
  // An outlined box around the object when it is on screen.
  void DrawTargetBox(uint32_t object);

  bool warmupSkyReady = false;  // working flag of the warm-up loop
  int32_t state = kStateWarmup;
  float version = 0.1f;  // shown on the warning screen
};

// The game object (a program-wide object, app/ProgramObjects.cpp).
extern Game g_Game;
