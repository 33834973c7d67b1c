// The frame driver: one frame is RunFrame = Update + Render + Swap. Also the
// engine clock, the sync modes (vsync by swap interval, vsync by the desktop
// compositor, or the software frame limiter) and the time commands.
// Main thread only, except TYN::Sleep.
#pragma once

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
// Frame statistics: the 2D passes add the pixels they fill and the 2D
// particles they draw; Render2DBack zeroes both before it draws.
extern unsigned int pixelFillCount;
extern unsigned int particleCount;
// Ends the frame: input, clock, notification files, music streaming, buffer
// swap, screen clear, frame pacing and the frame time.
void Swap();

// Deletes the notification files "/tyn_notification_1" .. "_100" of the write
// folder whose stored Unix time has passed; runs at most every five seconds
// (Swap calls it every frame).
void CheckNotificationFiles();

// --- clock ---

// Seconds since start as of the last time update (no new reading).
double GetTimeSinceStart();
// Previous swap time := seconds since start (after a time update).
void ResetSwapTime();

float GetRunTime();
int GetSeconds();
int GetUnixTime();

// --- pacing ---

// The compositor was switched on or off (WM_DWMCOMPOSITIONCHANGED).
void CompositionChanged();
// 0 sleep then spin, 1 spin only, 2 no software limit (vsync).
int GetSyncMode();
// Seconds; 0 means no software limit.
float GetFramePeriod();
// Vsync was asked for and is in force.
bool GetVSyncActive();

// --- the start-up splash, drawn by InitEngine and deleted by a later front pass ---

void SetSplashSprite(cSprite* sprite);
cSprite* GetSplashSprite();
void SetSplashPending(bool pending);

// --- seams for tests ---

// Where the clock reads its time and where TYN::Sleep sleeps. The engine uses
// the system's performance counter and Sleep; a test may put a fake clock in
// their place.
struct cClockSource {
  long long (*ReadCounter)();
  long long (*ReadFrequency)();
  void (*Sleep)(unsigned int milliseconds);
};
// Null puts the system's clock back.
void SetClockSource(const cClockSource* source);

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
