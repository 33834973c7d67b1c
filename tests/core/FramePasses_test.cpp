// The frame's own pass table in a started engine: each entry does the work of
// its own pass and none of another's, so that two passes swapped in the table
// show. (Passes whose work is still to come do nothing yet, and are held to
// that.)
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "render/Renderer.h"
#include "scene2d/Sprite.h"
#include "scene3d/Camera.h"
#include "support/GLRecorder.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::GLRecorder;

// A clock in microseconds that moves only when the test moves it.
long long g_now = 0;
const TYN::cClockSource kClock = {[] { return g_now; }, [] { return 1000000LL; }, [](unsigned) {}};

// What a pass leaves behind, one bit for each pass that does work now.
enum Mark : unsigned {
  kCameraChangesTaken = 0x1,    // camera 1 no longer marked as moved this frame
  kShadowStagesFreed = 0x2,     // texture stage 5 empty
  kSplashDeleted = 0x4,         // the splash sprite gone
  kPrintBufferCleared = 0x8,    // the print buffer empty
  kInputAdvanced = 0x10,        // a key pressed in this frame only held now
  kNotificationExpired = 0x20,  // a notification file whose time has passed gone
  kModifierReleased = 0x40,     // a Shift held from the last frame, up now, released
  kScreenCleared = 0x80,        // glClear called
};

const char* const kNotification = "/tyn_notification_7";
const unsigned int kLeftShift = 257;
const unsigned int kKeyA = 65;
const GLuint kTexture = 9;

// Leaves the work of every pass waiting.
void Prepare()
{
  static float x = 0;
  TYN::cCamera* camera = TYN::g_Cameras.GetItem(1);
  camera->SetLocalPosition(++x, 2, 3);
  camera->UpdateWorldTransform();
  cRenderer::BindTextureToStage(kTexture, 5);
  if (!TYN::GetSplashSprite()) TYN::SetSplashSprite(new cSprite());
  TYN::SetSplashPending(false);
  TYN::GetPrintBuffer().SetStr("Score 10");
  TYN::ClearKeyStates();
  TYN::KeyDown(kLeftShift);  // held since the last frame
  TYN::UpdateInput();
  TYN::KeyDown(kKeyA);  // pressed in this one
  {
    cFile file;
    ASSERT_TRUE(file.OpenToWrite(kNotification));
    file.WriteInteger(TYN::GetUnixTime() - 10);
  }
  // Notification files are checked every five seconds at most.
  g_now += 6000000;
  TYN::PlatformUpdateTime();
}

unsigned MarksLeft()
{
  unsigned marks = 0;
  if (!(TYN::g_Cameras.GetItem(1)->GetCameraFlags() & TYN::cCamera::kViewChanged))
    marks |= kCameraChangesTaken;
  if (cRenderer::GetTextureOnStage(5) == 0) marks |= kShadowStagesFreed;
  if (!TYN::GetSplashSprite()) marks |= kSplashDeleted;
  if (TYN::GetPrintBuffer().GetLength() == 0) marks |= kPrintBufferCleared;
  if (TYN::GetRawKeyPressed(kKeyA) == 0) marks |= kInputAdvanced;
  if (!TYN::WriteFileExists(kNotification)) marks |= kNotificationExpired;
  if (TYN::GetRawKeyState(kLeftShift) == 0) marks |= kModifierReleased;
  if (!GLRecorder::Of("Clear").empty()) marks |= kScreenCleared;
  return marks;
}

struct PassCase {
  const char* name;
  std::function<void(TYN::cFramePasses&)> run;
  unsigned marks;
};

const float kDt = 0.016f;

const PassCase kPasses[] = {
    {"AnimatedImages", [](TYN::cFramePasses& p) { p.AnimatedImages(); }, 0},
    {"Physics", [](TYN::cFramePasses& p) { p.Physics(kDt); }, 0},
    {"Sprites", [](TYN::cFramePasses& p) { p.Sprites(kDt); }, 0},
    {"Particles2D", [](TYN::cFramePasses& p) { p.Particles2D(kDt); }, 0},
    {"Texts", [](TYN::cFramePasses& p) { p.Texts(kDt); }, 0},
    {"Skeletons2D", [](TYN::cFramePasses& p) { p.Skeletons2D(kDt); }, 0},
    {"Advert", [](TYN::cFramePasses& p) { p.Advert(); }, 0},
    {"CameraMatrices", [](TYN::cFramePasses& p) { p.CameraMatrices(); }, kCameraChangesTaken},
    {"Objects", [](TYN::cFramePasses& p) { p.Objects(kDt); }, 0},
    {"Particles3D", [](TYN::cFramePasses& p) { p.Particles3D(kDt); }, 0},
    {"SpritesBack", [](TYN::cFramePasses& p) { p.SpritesBack(); }, 0},
    {"ShadowMap", [](TYN::cFramePasses& p) { p.ShadowMap(); }, kShadowStagesFreed},
    {"Draw3D", [](TYN::cFramePasses& p) { p.Draw3D(); }, 0},
    {"Splash", [](TYN::cFramePasses& p) { p.Splash(); }, kSplashDeleted},
    {"SpritesFront", [](TYN::cFramePasses& p) { p.SpritesFront(); }, 0},
    {"VirtualControls", [](TYN::cFramePasses& p) { p.VirtualControls(); }, 0},
    {"QueuedLines", [](TYN::cFramePasses& p) { p.QueuedLines(); }, 0},
    {"PrintText", [](TYN::cFramePasses& p) { p.PrintText(); }, 0},
    {"PhysicsDebug", [](TYN::cFramePasses& p) { p.PhysicsDebug(); }, 0},
    {"AdvertSprite", [](TYN::cFramePasses& p) { p.AdvertSprite(); }, 0},
    {"TextEntry", [](TYN::cFramePasses& p) { p.TextEntry(); }, 0},
    {"ClearPrintBuffer", [](TYN::cFramePasses& p) { p.ClearPrintBuffer(); }, kPrintBufferCleared},
    {"Input", [](TYN::cFramePasses& p) { p.Input(); }, kInputAdvanced},
    {"Notifications", [](TYN::cFramePasses& p) { p.Notifications(); }, kNotificationExpired},
    {"Music", [](TYN::cFramePasses& p) { p.Music(); }, 0},
    {"Capture", [](TYN::cFramePasses& p) { p.Capture(); }, 0},
    {"BufferSwap", [](TYN::cFramePasses& p) { p.BufferSwap(); }, kModifierReleased},
    {"ClearScreen", [](TYN::cFramePasses& p) { p.ClearScreen(); }, kScreenCleared},
};

class FramePasses : public tyn_test::StartedEngineTest<320, 240> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_now = 0;
    TYN::SetClockSource(&kClock);
    TYN::PlatformStartTimer();
  }
  void TearDown() override
  {
    TYN::SetClockSource(nullptr);
    TYN::PlatformStartTimer();
    TYN::ClearKeyStates();
    cRenderer::BindTextureToStage(0, 5);
    TYN::GetPrintBuffer().Clear();
  }
};

TEST_F(FramePasses, EachEntryOfTheTableDoesItsOwnPass)
{
  TYN::ResetFramePasses();
  for (const PassCase& c : kPasses) {
    Prepare();
    GLRecorder recorder;
    c.run(TYN::FramePasses());
    EXPECT_EQ(MarksLeft(), c.marks) << c.name;
  }
}

}  // namespace
