// The application hooks: the engine's display settings for the game, the
// start of the game, and each pass's state handler before the engine frame.
#include "core/face/App.h"

#include "core/base/Folders.h"
#include "core/face/Display.h"
#include "core/face/Text.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"

void App::Begin()
{
  TYN::SetVirtualResolution(1024, 768);
  TYN::SetFrameRateLimit(60, 1);
  TYN::SetScissor(0, 0, 0, 0);
  TYN::InitWriteFolder();
  TYN::SetFolder("");
  TYN::UseTrueTypeDefaultFont(1);
  TYN::SetPrintSize(16);
  TYN::SetClearColor(0, 0, 0);
  g_Assets.SetFromFiles(false);
  g_Game.SetHoloLightRange(g_Game.GetHoloLightRange() * 3);
  g_Game.Start();
}

int App::Loop()
{
  // Without its resource pack the game has shown why and ends.
  if (g_Assets.packFailed) return 1;
  bool goOn = true;
  switch (g_Game.GetState()) {
    case kStatePlaying:
      goOn = g_Game.UpdatePlaying();
      break;
    case kStatePaused:
      goOn = g_Game.UpdatePaused();
      break;
    case kStateWarmup:
      goOn = g_Game.UpdateWarmup();
      break;
    case kStateRestart:
      g_Game.Restart();
      g_Game.SetState(kStatePlaying);
      break;
    default:
      break;
  }
  if (!goOn) return 1;
  TYN::RunFrame();
  return 0;
}

void App::End() {}
