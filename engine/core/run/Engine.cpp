#include "core/run/Engine.h"
#include "core/run/InputHooks.h"

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/run/FrameDriver.h"
#include "core/net/HTTP.h"
#include "core/base/IdTable.h"
#include "core/input/Input.h"
#include "core/base/MathCommands.h"
#include "core/audio/Music.h"
#include "core/audio/Sound.h"
#include "core/base/String.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"
#include "scene3d/Camera.h"
#include "platform/seam/Files.h"

namespace TYN {

namespace {

void CreatePhysicsBodies()
{
  PhysicsCreateAnchorBody();
  PhysicsCreateWalls();
  PhysicsSetDebugDraw();
}

// The Mersenne Twister takes its seed from two steps of the linear
// congruential generator: the high 16 bits of each new state.
void SeedMersenneTwister()
{
  unsigned int high = Random();
  unsigned int low = Random();
  SetRandomSeedMT(high * 65536u + low);
}

void CreatePrintText()
{
  cText* text = new cText(100);
  text->SetDepth(0);
  text->SetAlignment(0);
  text->SetColor(255, 255, 255, 255);
  text->SetSize(float(GetVirtualWidth()) / 30.0f);
  text->SetSpacing(0);
  text->SetPosition(0, 0);
  text->FixToScreen(1);
  SetPrintText(text);
  SetPrintSizeSet(false);
}

// The print text's letters: the built-in font images ("ascii.png" and
// "asciiExt.png", clamped in both directions), which the first text loaded.
void CreateDefaultFontImages(cText* text)
{
  text->SetFontImage(cText::GetDefaultFontImage());
  text->SetExtendedFontImage(cText::GetDefaultExtendedFontImage());
}

}  // namespace

void InitGL(cWindowHandle window)
{
  SetVirtualResolutionRaw(100, 100);
  PlatformStartTimer();
  PlatformSetWindow(window);
  PlatformCreateWriteFolder();
  PlatformInitGL(window);
  InitEngine();
}

void InitEngine()
{
  RegisterInputHooks();
  PhysicsCreateWorld(0, 10);
  cRenderer::SetMultisample(0);
  cRenderer::DisableScissorTest();
  cRenderer::DisableStencilTest();
  SeedMersenneTwister();

  RecalculateDisplay();
  cRenderer::ResetRenderState();
  cSoundMgr::Init();

  CreatePhysicsBodies();
  CreateDefaultCamera();
  CreatePrintText();
  CreateDefaultFontImages(GetPrintText());
  ClearKeyStates();

  PlatformUpdateTime();
  ResetSwapTime();
  ClearQueuedLines();

  // One empty frame, so the first frame of the application starts from a
  // measured swap.
  cRenderer::ClearScreen();
  Swap();
  ClearQueuedLines();
  cRenderer::ClearScreen();

  if (FileExists("/TYNSplash.png")) {
    // The sprite takes its size under the splash's display aspect.
    SetDisplayAspect(1.0f);
    ShowSplash(new cSprite(cString("/TYNSplash.png")));
  }
  SetErrorMode(1);
}

void ShowSplash(cSprite* splash)
{
  SetSplashSprite(splash);
  const float width = splash->GetWidth();
  const float height = splash->GetHeight();
  const float aspect = height != 0 ? width / height : 1.0f;
  SetVirtualResolution(Round(width), Round(height));
  if (aspect > 1) SetOrientationAllowed(0, 0, 1, 1);
  else SetOrientationAllowed(1, 1, 0, 0);
  ReportWarning(cString("Displayed Splash Screen"));
  SetSplashPending(true);
  splash->Draw();
  Swap();
  Sleep(1000);
}

void CleanUp()
{
  CloseAllFiles();
  // Before WinSock's clean-up.
  ReleaseSockets();
  // Every voice goes before the audio device, which goes before the
  // platform's services.
  StopSound(0);
  cMusicOGG::DeleteAll();
  cSoundMgr::CleanUp();
  PlatformCleanUp();
}

}  // namespace TYN
