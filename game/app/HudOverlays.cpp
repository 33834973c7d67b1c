// The HUD's overlays of the playing and paused frames.
#include "game/app/Game.h"

#include "core/base/MathCommands.h"
#include "core/face/Display.h"
#include "game/world/SolarSystem.h"
#include "scene2d/face/Lines.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"

namespace {
constexpr int32_t kNavPointTarget = 2;
constexpr int32_t kNavPointLoaded = 3;
}  // namespace

void Game::DrawHudOverlays()
{
  std::vector<SpaceObject>& objects = entities.objects;
  const bool playerValid = playerIndex >= 0 && size_t(playerIndex) < objects.size();
  // Radar, compass and box need the view on the player's own living ship; the layout check at the
  // end runs regardless.
  if (focusIndex == playerIndex && playerValid && objects[size_t(playerIndex)].alive) {
    const NavTarget& target = objects[size_t(playerIndex)].target;
    const int32_t i = target.index;
    const bool navPoint = target.kind == kNavPointTarget;
    std::vector<NavPoint>& navPoints = g_Universe.navPoints;
    // A navigation point removed since the target was set leaves its index
    // past the list: that reads as no target.
    const bool known = i >= 0 && size_t(i) < (navPoint ? navPoints.size() : objects.size());
    // entity is an index into objects, or -1 for none; t is the engine object the compass gets, 0
    // for none. A dead entity as target leaves entity at i but t at 0, and the alive test below
    // then skips its box.
    int32_t entity = -1;
    uint32_t t = 0;
    if (known && navPoint) {
      const NavPoint& point = navPoints[size_t(i)];
      entity = point.spawnedIndex;
      if (entity >= 0 && size_t(entity) >= objects.size()) entity = -1;
      if (entity >= 0 && point.state == kNavPointLoaded) {
        t = objects[size_t(entity)].objectId;
      } else {
        g_Universe.PlaceNavMarker(i);
        t = g_Universe.navMarker;
      }
    } else if (known) {
      entity = i;
      if (objects[size_t(i)].alive) t = objects[size_t(i)].objectId;
    }

    radar.DrawBackdrop(shakeOffset.x, shakeOffset.y, gauges.shown);
    // compass.Draw stands first so that it runs in every view mode; with the operands swapped,
    // view mode 0 would short-circuit past it.
    if (gauges.shown && (compass.Draw(shakeOffset.x, shakeOffset.y, t) || viewMode == 0)) {
      if (entity < 0 && t != 0 && navPoint) {
        g_Universe.PlaceNavMarker(i);
        const uint32_t marker = g_Universe.navMarker;
        // The camera's position is added so that the marker keeps its offset from the camera: with
        // the camera at x 20, a marker at 500 moves to 520, still 500 away.
        TYN::SetObjectPosition(marker, TYN::GetObjectX(marker) + TYN::GetCameraX(cameraId),
                               TYN::GetObjectY(marker) + TYN::GetCameraY(cameraId),
                               TYN::GetObjectZ(marker) + TYN::GetCameraZ(cameraId));
        DrawTargetBox(marker);
      } else if (entity >= 0 && objects[size_t(entity)].alive) {
        DrawTargetBox(t);
      }
    }
    radar.UpdateEngineHum(playerIndex, 0, 70);
  }

  const float bottom = TYN::GetScreenBoundsBottom();
  // Compared before the new edge is stored, so one change of the edge gives one re-layout and the
  // next call finds both equal.
  screenResized = screenBottom != bottom;
  screenBottom = bottom;
  if (screenResized) {
    gauges.Layout();
    targetPanel.Layout();
    messages.Layout();
  }
}

void Game::DrawTargetBox(uint32_t object)
{
  if (!TYN::GetObjectInScreen(object)) return;
  const float x = TYN::GetObjectX(object), y = TYN::GetObjectY(object), z = TYN::GetObjectZ(object);
  const float sx = TYN::GetScreenXFrom3D(x, y, z), sy = TYN::GetScreenYFrom3D(x, y, z);
  const uint32_t grey = TYN::MakeColor(128, 128, 128);
  // The box has a fixed size of 6 by 6 whatever the distance: a centre at 400, 300 gives corners
  // 397, 297 and 403, 303.
  TYN::DrawBox(sx - 3, sy - 3, sx + 3, sy + 3, grey, grey, grey, grey, 0);
}
