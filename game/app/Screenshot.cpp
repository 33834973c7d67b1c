// Screenshots into the write folder.
#include <cmath>
#include <string>

#include "core/base/File.h"
#include "core/face/Display.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "render/face/Images.h"

namespace {

std::string ScreenshotName(int n) { return "Screenshot_" + std::to_string(n) + ".png"; }

}  // namespace

void Game::TakeScreenshot()
{
  const int32_t id = g_Assets.NextId(kIdImage);
  const uint32_t image = uint32_t(id);

  // The frame as it stands, drawn over what the back buffer holds.
  TYN::Render2DBack();
  TYN::ClearDepthBuffer();
  TYN::Render3D();
  TYN::ClearDepthBuffer();
  TYN::Render2DFront();

  // The visible area, letterbox borders and all.
  const float left = TYN::GetScreenBoundsLeft();
  const float top = TYN::GetScreenBoundsTop();
  const float width = TYN::GetScreenBoundsRight() + std::fabs(left);
  const float height = TYN::GetScreenBoundsBottom() + std::fabs(top);
  TYN::GetImage(image, left, top, width, height);

  int n = 1;
  while (TYN::GetFileExists(ScreenshotName(n).c_str()) == 1) ++n;
  TYN::SaveImage(image, ScreenshotName(n).c_str());

  // Deleted when the grab made it; its ID was counted live in any case.
  g_Assets.GiveBack(kIdImage, image);
  screenshotRequested = false;
}
