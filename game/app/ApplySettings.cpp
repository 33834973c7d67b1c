// The game's settings, read from "config" + ".txt" and applied at start-up.
#include "core/base/String.h"
#include "core/face/Display.h"
#include "core/face/Sound.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "render/face/Renderer.h"

void Game::ApplySettings()
{
  settings.Load();
  vocabulary.Build();

  // A setting that is not true makes no call here, so window mode, vsync and multisampling stay as
  // the engine has them; showDebug and smartPause are assigned either way.
  if (settings.GetBool("Fullscreen", false, true).IsTrue()) {
    TYN::SetWindowSize(1024, 768, 1);
    TYN::SetRawMouseVisible(0);
  }
  if (settings.GetBool("VSync", true, true).IsTrue()) TYN::SetVSync(1);
  if (settings.GetBool("Antialias", true, true).IsTrue()) cRenderer::SetMultisample(1);
  showDebug = settings.GetBool("ShowDebug", false, false).IsTrue();
  g_InputLayer.smartPause = settings.GetBool("SmartPause", false, false).IsTrue();
  // The volume is looked up as text and becomes a number only in StringToInteger.
  SettingsValue volume = settings.GetString("Volume", "50", true);
  TYN::SetSoundSystemVolume(TYN::StringToInteger(volume.value.c_str()));
}
