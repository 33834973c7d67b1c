// The debug overlay: twelve lines of the print text each playing frame with
// the registry's live counts and next IDs, the world's statistics and the
// camera's world position.
#include <string>

#include "core/face/Text.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/world/SolarSystem.h"
#include "render/face/Images.h"

namespace {

constexpr int kDecimals = 3;
// The position lines count in units of 100000000: thousands x 0.00001.
constexpr double kPositionScale = 0.00001;

void Print(const std::string& line) { TYN::PrintLine(line.c_str()); }

std::string Count(size_t n) { return std::to_string(n); }

std::string Position(const TwoPartScalar& axis)
{
  return FloatToText(float(axis.high * kPositionScale), kDecimals);
}

}  // namespace

void Assets::DrawDebugInfo()
{
  const Game& game = g_Game;
  Print("Image Mem: " + FloatToText(TYN::GetImageMemoryUsage(), kDecimals));
  Print("Image: " + std::to_string(liveImages) + "  - Id: " + std::to_string(nextImageId));
  Print("Object: " + std::to_string(liveObjects) + "  - Id: " + std::to_string(nextObjectId));
  Print("Sprite: " + std::to_string(liveSprites) + " - Id: " + std::to_string(nextSpriteId));
  Print("Memblock: " + std::to_string(liveMemblocks) + " - Id: " + std::to_string(nextMemblockId));
  Print("Light: " + Count(game.holoLights.size()));
  Print("Ai: " + Count(game.entities.objects.size()));
  Print("Bubble: " + Count(g_Universe.navPoints.size()));
  Print("Sector: " + Count(game.grid.keys.size()));
  Print("X: " + Position(game.cameraWorldPos.x));
  Print("Y: " + Position(game.cameraWorldPos.y));
  Print("Z: " + Position(game.cameraWorldPos.z));
}
