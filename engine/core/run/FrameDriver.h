// The frame driver: one frame is RunFrame = Update + Render + Swap. Also the
// sync modes (vsync by swap interval, vsync by the desktop compositor, or the
// software frame limiter); the clock that they keep is core/display/Clock.h.
// Main thread only, except TYN::Sleep.
#pragma once

#include "core/display/Clock.h"
#include "core/face/Display.h"
#include "platform/seam/Time.h"
#include "platform/seam/Window.h"

class cSprite;

namespace TYN {

// --- the frame ---

// Advances everything by dt seconds; 0 stands for the frame time.
void Update(float dt);
// Render2DBack, RenderShadowMap, Render3D, Render2DFront; no clear, no swap.
void Render();
void RenderShadowMap();
// Ends the frame: input, clock, notification files, music streaming, buffer
// swap, screen clear, frame pacing and the frame time.
void Swap();

// Deletes the notification files "/tyn_notification_1" .. "_100" of the write
// folder whose stored Unix time has passed; runs at most every five seconds
// (Swap calls it every frame).
void CheckNotificationFiles();

// --- the swap time ---

// Previous swap time := seconds since start (after a time update).
void ResetSwapTime();

// --- pacing ---

// The compositor was switched on or off (WM_DWMCOMPOSITIONCHANGED).
void CompositionChanged();

// --- the start-up splash, drawn by InitEngine and deleted by a later front pass ---

void SetSplashSprite(cSprite* sprite);
cSprite* GetSplashSprite();
void SetSplashPending(bool pending);

// --- seams for tests ---

// The passes of a frame in the order they run. Each member is a plain
// function; FramePasses() is the table the frame runs, which a test may
// change entry by entry and put back with ResetFramePasses().
struct cFramePasses {
  // Update(d)
  void (*AnimatedImages)();
  void (*Physics)(float d);
  void (*Sprites)(float d);
  void (*Particles2D)(float d);
  void (*Texts)(float d);
  void (*Skeletons2D)(float d);
  void (*Advert)();
  void (*CameraMatrices)();
  void (*Objects)(float d);
  void (*Particles3D)(float d);
  // Render2DBack, RenderShadowMap, Render3D
  void (*SpritesBack)();
  void (*ShadowMap)();
  void (*Draw3D)();
  // Render2DFront
  void (*Splash)();
  void (*SpritesFront)();
  void (*VirtualControls)();
  void (*QueuedLines)();
  void (*PrintText)();
  void (*PhysicsDebug)();
  void (*AdvertSprite)();
  void (*TextEntry)();
  // Swap
  void (*ClearPrintBuffer)();
  void (*Input)();
  void (*Notifications)();
  void (*Music)();
  void (*Capture)();
  void (*BufferSwap)();
  void (*ClearScreen)();
};
cFramePasses& FramePasses();
void ResetFramePasses();

}  // namespace TYN
