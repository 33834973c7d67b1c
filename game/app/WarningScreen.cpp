// The photosensitivity warning screen of the start-up.
#include "game/app/Game.h"

#include <algorithm>
#include <string>

#include "core/face/Display.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/hud/HudPanels.h"
#include "game/hud/TextLabels.h"
#include "scene2d/face/Sprites.h"

namespace {

// The screen's three own texts, kept in their stored form (DecodeStoredText
// gives them back):
//   the title        "Orvane"
//   the request      "Please read this before you play"
//   the advice       "If you feel dizzy, sick or unwell while playing, stop
//                    at once and rest."
const char kTitle[] = "-B&C)B.C*C'A";
const char kRequest[] = "!D)B$C(C(>-C'C!D(>-B*C'C.B-B*B(>+C!C0B,C(>,B)B-B*C(>-B+C)B-B$C(A";
const char kAdvice[] =
    "6>,C+C-B*C(>,B&C)B(>-B+B&C'C(>,C)B(>(C'C,C+C(>4>/B&C!C!D)B$C(C(>-B$C!C0B/C(>$C$C-B/"
    "C&C-C(>*C'C(>#C+B!C+C(>"
    "4>!D2C2C!C,B(>$C-B-B.B(>-C'C!D(>.B!A";

constexpr int32_t kHoldFrames = 500;  // fading in, then held
constexpr int32_t kAlphaStep = 5;
constexpr int32_t kFullAlpha = 255;
constexpr int32_t kFadingOut = 2;
constexpr float kLogoSize = 128;

struct Line {
  float x, y, width, height;
  std::string text;
  float textSize;  // 0: the panel's default
  uint8_t colour[4];
  int32_t fontPack;
  bool wrap;
};

// Whether an element of a panel in the list is still fading out.
bool AnyFadingOut()
{
  for (const HudPanel& panel : g_HudPanels.panels) {
    for (const HudElement& element : panel.elements) {
      if (element.fadeMode == kFadingOut) return true;
    }
  }
  return false;
}

}  // namespace

bool Game::ShowPhotosensitivityWarning()
{
  HudPanel panel(kScreenPanel);
  panel.defaultTextSize = 24;
  panel.hoverTracking = true;
  panel.x = 0;
  panel.y = 100;
  panel.width = 1024;
  panel.height = 500;
  const float w = panel.width, h = panel.height;
  const Line lines[] = {
      {0, 0, w, 64, DecodeStoredText(kTitle), 64, {255, 255, 255, 255}, 1, false},
      {0, 30, w, 24, "alpha v" + FloatToText(version, 2), 0, {128, 128, 128, 255}, 0, false},
      {0, 44, w, 24, DecodeStoredText(kRequest), 24, {200, 200, 0, 255}, 0, false},
      {0, 54, w, 24, DecodeStoredText(kAdvice), 18, {150, 150, 0, 255}, 0, false},
      {0, 80, w, 32, "Photosensitivity Warning", 32, {255, 64, 64, 255}, 0, false},
      {100,
       110,
       w - 400,
       h - 110,
       "This game may contain flashing lights and/or images." + g_LineBreak +
           "If you have a history of epilepsy or seizures, consult a doctor before playing.",
       24,
       {255, 255, 255, 255},
       0,
       true},
  };
  for (const Line& line : lines) {
    HudElement element(line.x, line.y, line.width, line.height, kTextElement, 1, line.text);
    element.textSize = line.textSize;
    std::copy(line.colour, line.colour + 4, element.colour);
    element.fontPack = line.fontPack;
    element.wrap = line.wrap;
    panel.AddElement(element);
  }
  g_HudPanels.panels.push_back(panel);

  const uint32_t logo = uint32_t(g_Assets.NextId(kIdSprite));
  TYN::CreateSprite(logo, 0);
  TYN::SetSpriteSize(logo, kLogoSize, kLogoSize);
  TYN::SetSpritePosition(logo, 448, 512);
  TYN::SetSpriteImage(logo, uint32_t(g_Assets.GetImage("tyn")));

  // The logo and the texts fade in, and the screen holds. Each frame the
  // window answers its messages, its input left waiting; a close ends the
  // screen.
  bool closed = false;
  int32_t alpha = 0;
  for (int32_t frame = 0; frame < kHoldFrames && !closed; ++frame) {
    if (alpha < kFullAlpha) alpha += kAlphaStep;
    TYN::SetSpriteColorAlpha(logo, uint32_t(alpha));
    g_HudPanels.Update();
    TYN::RunFrame();
    closed = TYN::TakeWindowMessages() != 0;
  }

  // Everything fades out; the panel update ends each element's fade.
  for (HudPanel& p : g_HudPanels.panels) {
    for (HudElement& element : p.elements) element.fadeMode = kFadingOut;
  }
  while (!closed && AnyFadingOut()) {
    if (alpha > 0) alpha -= kAlphaStep;
    TYN::SetSpriteColorAlpha(logo, uint32_t(alpha));
    g_HudPanels.Update();
    TYN::RunFrame();
    closed = TYN::TakeWindowMessages() != 0;
  }

  // Nothing of the screen stays: the HUD built next starts at serial 1.
  g_HudPanels.elementCounter = 0;
  for (HudPanel& p : g_HudPanels.panels) p.Clear();
  g_HudPanels.panels.clear();
  g_Assets.GiveBack(kIdSprite, logo);
  AssetList& images = g_Assets.images;
  const int32_t tyn = images.IndexOf("tyn");
  if (tyn >= 0 && images.entries[size_t(tyn)].id != 0) {
    g_Assets.GiveBack(kIdImage, uint32_t(images.entries[size_t(tyn)].id));
    // A later request loads it again.
    images.entries[size_t(tyn)].id = 0;
  }
  if (closed) return false;
  TYN::RunFrame();
  return true;
}
