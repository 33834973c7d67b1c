/*
 * Runs a frame through a table of function pointers: Update advances the scene by one time step,
 * Render draws it from back to front, and Swap ends the frame. Each stage calls its entries
 * through g_passes, so a replaced entry takes effect at its next call. Swap measures the time
 * since the previous swap and stores it, capped, as the frame time. Update reads that value when
 * it is given 0, so a frame advances by the length of the one before it. Start-up sets the swap
 * time first, which gives the first measurement a starting point.
 */
#include "core/run/FrameDriver.h"

#include "core/run/Advert.h"
#include "core/video/Capture.h"
#include "core/display/FrameDriverInternal.h"
#include "core/base/IdTable.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"
#include "core/base/MathCommands.h"
#include "core/audio/Music.h"
#include "core/base/String.h"
#include "core/run/TextEntry.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Particles2D.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Skeleton2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"
#include "scene2d/Text.h"
#include "scene3d/Camera.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/Particles3D.h"

namespace TYN {

namespace {

// Sprites with a depth up to this value are drawn in front of the 3D scene.
constexpr int kSpriteSplitDepth = 5000;
// In seconds. After a stall of 1.5 s the stored frame time is 0.2, so things move on by a small
// step instead of leaping.
constexpr float kMaxFrameTime = 0.2f;
constexpr float kNotificationInterval = 5.0f;

double g_previousSwapTime = 0;
double g_lastFrameEnd = 0;
// One interval before time 0, so that even a check at time 0 finds 5 seconds gone by and runs.
float g_lastNotificationCheck = -5.0f;

cSprite* g_pSplashSprite = nullptr;
bool g_bSplashPending = true;

// Calls Update(d) of every item of a table, in table order.
template <class T>
void UpdateTable(cIdTable<T>& table, float d)
{
  if (table.GetCount() == 0) return;
  // GetNext takes no position, so the table keeps the place of the walk itself. An Update that
  // walks the same table would disturb this loop.
  for (T* item = table.GetFirst(); item; item = table.GetNext()) item->Update(d);
}

// --- the passes ---

void PassAnimatedImages() { cImage::UpdateAnimatedImages(); }

void PassPhysics(float d)
{
  // A step already made since the last pass replaces this one, so the world does not advance twice
  // in a frame. The mark is cleared in both cases, and the next frame steps again.
  if (!PhysicsStepMade()) StepPhysics(d);
  ClearPhysicsStepMade();
}

void PassSprites(float d) { g_SpriteMgr.UpdateAll(d); }
void PassParticles2D(float d) { UpdateTable(g_Particles2D, d); }
void PassTexts(float d) { UpdateTable(g_Texts, d); }
void PassSkeletons2D(float d) { UpdateTable(g_Skeletons2D, d); }
void PassAdvert() { UpdateAdvert(); }

// Shaders see this frame's camera changes once; then the changed flags reset.
void PassCameraMatrices()
{
  cShader::UpdateCameraMatrices();
  cCamera::ClearAllViewChanged();
  cCamera::ClearAllProjChanged();
}

void PassObjects(float d) { g_ObjectMgr.UpdateAll(d); }
void PassParticles3D(float d) { UpdateTable(g_Particles3D, d); }

// The last argument picks the side of the split depth: 2 here for the sprites behind the 3D scene,
// 1 in PassSpritesFront for those before it.
void PassSpritesBack() { g_SpriteMgr.DrawAll(kSpriteSplitDepth, 2); }

// Shadow mapping stays off: the pass only frees the shadow texture stages.
void PassShadowMap()
{
  for (unsigned int stage = 7; stage >= 4; --stage) cRenderer::BindTextureToStage(0, stage);
}

void PassDraw3D()
{
  g_ObjectMgr.DrawAll();
  if (g_Particles3D.GetCount() == 0) return;
  for (c3DParticles* emitter = g_Particles3D.GetFirst(); emitter; emitter = g_Particles3D.GetNext())
    emitter->Draw();
}

// The splash sprite survives the first front pass after start-up and is
// deleted by the second.
void PassSplash()
{
  if (g_bSplashPending) {
    g_bSplashPending = false;
  } else if (g_pSplashSprite) {
    delete g_pSplashSprite;
    g_pSplashSprite = nullptr;
  }
}

void PassSpritesFront() { g_SpriteMgr.DrawAll(kSpriteSplitDepth, 1); }

void PassVirtualControls()
{
  for (cScreenJoystick* joystick : g_pVirtualJoystick)
    if (joystick) joystick->Draw();
  for (cScreenButton* button : g_pVirtualButton)
    if (button) button->Draw();
}

void PassQueuedLines() { DrawQueuedLines(); }

void PassPrintText()
{
  cText* text = GetPrintText();
  if (!text) return;
  // The text is rebuilt from the print buffer at each draw. Swap empties the buffer afterwards, so
  // a print shows for one frame unless it is repeated.
  text->SetString(GetPrintBuffer().GetStr());
  text->Draw();
}

void PassPhysicsDebug() { DrawPhysicsDebug(); }

void PassAdvertSprite()
{
  if (cSprite* sprite = GetAdvertSprite()) sprite->Draw();
}

void PassTextEntry() { DrawTextEntry(); }
void PassClearPrintBuffer() { GetPrintBuffer().Clear(); }
void PassInput() { UpdateInput(); }
void PassNotifications() { CheckNotificationFiles(); }
void PassMusic() { cMusicOGG::UpdateAll(); }

void PassCapture()
{
  UpdateVideo();
  UpdateCameraImage();
}

void PassBufferSwap() { PlatformSwap(); }
void PassClearScreen() { cRenderer::ClearScreen(); }

// Filled by position, so the entries must keep the member order of cFramePasses. Many share a
// signature, and two exchanged entries would still compile.
const cFramePasses kDefaultPasses = {
    PassAnimatedImages,  PassPhysics,          PassSprites,        PassParticles2D,   PassTexts,
    PassSkeletons2D,     PassAdvert,           PassCameraMatrices, PassObjects,       PassParticles3D,
    PassSpritesBack,     PassShadowMap,        PassDraw3D,         PassSplash,        PassSpritesFront,
    PassVirtualControls, PassQueuedLines,      PassPrintText,      PassPhysicsDebug,  PassAdvertSprite,
    PassTextEntry,       PassClearPrintBuffer, PassInput,          PassNotifications, PassMusic,
    PassCapture,         PassBufferSwap,       PassClearScreen,
};

// The working copy that the frame calls; the constant table stays unchanged for ResetFramePasses.
cFramePasses g_passes = kDefaultPasses;

// Holds the frame to the period: sleeps (mode 0) to 3 ms before the end,
// then spins on the clock.
void LimitFrame()
{
  const float period = GetPacing().framePeriod;
  if (period <= 0 || GetPacing().syncMode >= 2) return;
  PlatformUpdateTime();
  if (GetPacing().syncMode == 0) {
    float elapsed = float(GetTimeSinceStart() - g_lastFrameEnd);
    // At 50 fps with 5 ms gone, 15 ms remain: it sleeps 12 and spins for the rest, because a sleep
    // can overrun. A late frame gives a negative count and skips the sleep.
    int ms = Floor((period - elapsed) * 1000.0f);
    if (ms > 3) Sleep(unsigned(ms - 3));
  }
  while (GetTimeSinceStart() - g_lastFrameEnd < period) PlatformUpdateTime();
}

}  // namespace

cFramePasses& FramePasses() { return g_passes; }
void ResetFramePasses() { g_passes = kDefaultPasses; }

void RunFrame()
{
  Update(0);
  Render();
  Swap();
}

int TakeWindowMessages() { return PlatformTakeWindowMessages() ? 1 : 0; }

void Update(float dt)
{
  const cFramePasses& p = g_passes;
  p.AnimatedImages();
  // Read once, so the passes below share one step. A dt other than 0 is passed on as it is,
  // without the cap.
  float d = dt != 0 ? dt : GetFrameTime();
  p.Physics(d);
  p.Sprites(d);
  p.Particles2D(d);
  p.Texts(d);
  p.Skeletons2D(d);
  p.Advert();
  p.CameraMatrices();
  p.Objects(d);
  p.Particles3D(d);
}

void Render()
{
  Render2DBack();
  RenderShadowMap();
  Render3D();
  Render2DFront();
}

void Render2DBack()
{
  pixelFillCount = 0;
  particleCount = 0;
  g_passes.SpritesBack();
}
void RenderShadowMap() { g_passes.ShadowMap(); }
void Render3D() { g_passes.Draw3D(); }

void Render2DFront()
{
  const cFramePasses& p = g_passes;
  p.Splash();
  p.SpritesFront();
  p.VirtualControls();
  p.QueuedLines();
  p.PrintText();
  p.PhysicsDebug();
  p.AdvertSprite();
  p.TextEntry();
}

void Swap()
{
  const cFramePasses& p = g_passes;
  p.ClearPrintBuffer();
  p.Input();
  PlatformUpdateTime();
  p.Notifications();
  p.Music();
  p.Capture();
  p.BufferSwap();
  p.ClearScreen();
  LimitFrame();

  // Read again after the limiter, so that its wait counts in the frame time. This moment also
  // starts the limiter's next period.
  PlatformUpdateTime();
  double now = GetTimeSinceStart();
  g_lastFrameEnd = now;
  // Subtracted in double and only then narrowed, which keeps short frame times precise after a
  // long run.
  float frameTime = float(now - g_previousSwapTime);
  g_previousSwapTime = now;
  SetFrameTime(frameTime > kMaxFrameTime ? kMaxFrameTime : frameTime);
}

void CheckNotificationFiles()
{
  float now = float(GetTimeSinceStart());
  float since = now - g_lastNotificationCheck;
  // A check at 12 s blocks those before 17 s. A difference of 0 or less does not block, so a clock
  // that was set back cannot hold up the check.
  if (since > 0 && since < kNotificationInterval) return;
  g_lastNotificationCheck = now;
  ExpireNotificationFiles();
}

void ResetSwapTime() { g_previousSwapTime = GetTimeSinceStart(); }

void SetFrameRateLimit(float fps, int modeFlag)
{
  // Comes before the two assignments, so that they have the last word on the pacing.
  SetVSync(0);
  GetPacing().syncMode = modeFlag != 0 ? 1 : 0;
  // A rate of 0.5 or less, negative ones included, gives period 0, at which LimitFrame returns at
  // once; 50 fps gives 0.02 s.
  GetPacing().framePeriod = fps <= 0.5f ? 0.0f : 1.0f / fps;
}

// Only stores the pointer, but PassSplash later deletes the sprite: it must come from new, and the
// caller must not delete it.
void SetSplashSprite(cSprite* sprite) { g_pSplashSprite = sprite; }
cSprite* GetSplashSprite() { return g_pSplashSprite; }
void SetSplashPending(bool pending) { g_bSplashPending = pending; }

}  // namespace TYN
