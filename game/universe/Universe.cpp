// The universe update and the far pass.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/hud/HudState.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldState.h"
#include "render/face/Shaders.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

// Proximity must hold for this many visits in a row before a point changes.
constexpr int32_t kVisitsToChange = 5;
// The far pass's engine camera.
constexpr uint32_t kFarCamera = 1;

// How far each object of the far pass's list reaches from its centre, in
// the list's order: negative where it is not known (the star's billboard
// and the rings, which draw blended).
std::vector<float> g_farReach;
// The objects of the list drawn ahead of the sky in this pass.
std::vector<bool> g_farAhead;

// The radius of a ball round an opaque body's centre that holds its sphere:
// the corner of its mesh's bounds at the body's scale.
float BodyReach(const SolarBody& body)
{
  const uint32_t o = body.object;
  const float x = std::max(std::fabs(TYN::GetObjectSizeMinX(o)), std::fabs(TYN::GetObjectSizeMaxX(o)));
  const float y = std::max(std::fabs(TYN::GetObjectSizeMinY(o)), std::fabs(TYN::GetObjectSizeMaxY(o)));
  const float z = std::max(std::fabs(TYN::GetObjectSizeMinZ(o)), std::fabs(TYN::GetObjectSizeMaxZ(o)));
  return std::sqrt(x * x + y * y + z * z) * body.ObjectScale();
}

bool IsBodyStar(const SolarSystem& universe, const NavPoint& point)
{
  return point.bodyIndex >= 0 && size_t(point.bodyIndex) < universe.bodies.size() &&
         universe.bodies[size_t(point.bodyIndex)].kind == kBodyStar;
}

// Unloads point i (and sets it to be removed when it goes with a parent);
// the planet generator lets go of it when it was working on it.
void UnloadPoint(SolarSystem& universe, int32_t i, bool remove)
{
  universe.navPoints[size_t(i)].Unload(i);
  if (remove) universe.navPoints[size_t(i)].state = 4;
  if (g_GenerationState.planets.navIndex == i) g_GenerationState.planets.Reset();
}

// Point i's descendants go with it: children follow their parents in the
// list, so one walk down from i finds every generation.
void UnloadDescendants(SolarSystem& universe, int32_t i)
{
  std::vector<NavPoint>& points = universe.navPoints;
  std::vector<bool> going(points.size(), false);
  going[size_t(i)] = true;
  for (size_t j = size_t(i) + 1; j < points.size(); ++j) {
    const int32_t parent = points[j].parentNav;
    if (parent <= 0 || size_t(parent) >= j || !going[size_t(parent)]) continue;
    going[j] = true;
    UnloadPoint(universe, int32_t(j), true);
  }
}

// Starts the traffic of loaded point i when the player is within its range.
void StartTraffic(SolarSystem& universe, int32_t i)
{
  TrafficSpawner& traffic = g_WorldState.traffic;
  NavPoint& point = universe.navPoints[size_t(i)];
  if (traffic.active || point.trafficRadius <= 0 || point.trafficSpawned) return;
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  const int32_t player = g_SpaceState.playerIndex;
  if (player < 0 || size_t(player) >= objects.size()) return;
  if (point.trafficRadius < CoarseDistance(objects[size_t(player)].position, point.position)) return;
  point.trafficSpawned = true;
  traffic.active = true;
  traffic.remaining = std::rand() % 10 + 1;
  traffic.navIndex = i;
  traffic.position = point.position;
  if (point.kind == kNavSpawnGroup) {
    if (point.spawnedIndex >= 0 && size_t(point.spawnedIndex) < objects.size()) {
      traffic.minRadius = objects[size_t(point.spawnedIndex)].radius;
      traffic.maxRadius = traffic.minRadius + 2500;
    }
  } else {
    traffic.minRadius = 0;
    traffic.maxRadius = 2500;
  }
}

// The last point leaves the list; nothing keeps aiming at it.
void RemoveLastPoint(SolarSystem& universe)
{
  const int32_t last = int32_t(universe.navPoints.size()) - 1;
  for (SpaceObject& object : g_SpaceState.entities.objects) {
    if (object.target.kind == 2 && object.target.index == last) object.target.Clear();
  }
  if (g_GenerationState.planets.navIndex == last) g_GenerationState.planets.Reset();
  universe.navPoints.pop_back();
}

}  // namespace

void SolarSystem::Update()
{
  if (navPoints.empty()) return;
  if (++updateCursor >= int32_t(navPoints.size())) updateCursor = 0;
  const int32_t i = updateCursor;
  NavPoint& p = navPoints[size_t(i)];
  switch (p.state) {
    case 0:
      if (!PlayerInWell(i)) {
        p.stateFrames = 0;
        break;
      }
      if (++p.stateFrames < kVisitsToChange) break;
      p.stateFrames = 0;
      if (p.kind == kNavBody) {
        p.state = IsBodyStar(*this, p) ? 3 : 1;
      } else if (p.kind == kNavSpawnGroup) {
        p.state = 3;
        SpawnNavPointObject(i);
      }
      AddChildNavPoints(i);
      break;
    case 1:
      if (g_GenerationState.planets.navIndex < 0) {
        p.state = 2;
        g_GenerationState.planets.navIndex = i;
        PreparePlanetJob(p.bodyIndex);
      }
      break;
    case 3:
      if (p.persistence == 2) break;
      if (PlayerInWell(i)) {
        p.stateFrames = 0;
        StartTraffic(*this, i);
        break;
      }
      if (++p.stateFrames < kVisitsToChange) break;
      p.stateFrames = 0;
      if (p.childrenLoaded) UnloadDescendants(*this, i);
      UnloadPoint(*this, i, false);
      break;
    case 4:
      if (size_t(i) + 1 == navPoints.size()) RemoveLastPoint(*this);
      break;
    default:
      break;
  }
}

void SolarBody::PlaceCameraRelative(int32_t navIndex, const BigPosition& camera)
{
  if (object == 0 || navIndex < 0 || size_t(navIndex) >= g_Universe.navPoints.size()) return;
  // The difference is taken on a copy: the point itself stays where it is.
  const Vector3 at = g_Universe.navPoints[size_t(navIndex)].ScaledOffsetFrom(camera);
  TYN::SetObjectPosition(object, at.x, at.y, at.z);
  if (kind == kBodyStar) {
    const uint32_t cam = g_CameraState.cameraId;
    TYN::SetObjectRotation(object, TYN::GetCameraAngleX(cam), TYN::GetCameraAngleY(cam),
                           TYN::GetCameraAngleZ(cam));
  }
}

void SolarSystem::SetCameraPosition(const BigPosition& camera)
{
  Update();
  // Signs that waited for the window to have a size.
  g_HudState.holo.RenderPending();

  const uint32_t scratch = g_ScratchObject.objectId;
  if (!bodies.empty() && bodies[0].object != 0 && scratch != 0) {
    const uint32_t sun = bodies[0].object;
    TYN::SetObjectPosition(scratch, 0, 0, 0);
    TYN::SetObjectLookAt(scratch, TYN::GetObjectX(sun), TYN::GetObjectY(sun), TYN::GetObjectZ(sun), 0);
    TYN::MoveObjectLocalZ(scratch, -100);
    TYN::SetSunDirection(TYN::GetObjectX(scratch), TYN::GetObjectY(scratch), TYN::GetObjectZ(scratch));
  }

  for (size_t i = 0; i < navPoints.size(); ++i) {
    const NavPoint& point = navPoints[i];
    if (point.kind != kNavBody || point.bodyIndex < 0 || size_t(point.bodyIndex) >= bodies.size()) continue;
    SolarBody& body = bodies[size_t(point.bodyIndex)];
    if (body.object == 0) continue;
    body.PlaceCameraRelative(int32_t(i), camera);
    if (body.kind == kBodyStar) {
      TYN::SetObjectRotation(body.object, TYN::GetCameraAngleX(kFarCamera), TYN::GetCameraAngleY(kFarCamera),
                             TYN::GetCameraAngleZ(kFarCamera));
      if (body.extra != 0) {
        TYN::SetPointLightPosition(body.extra, TYN::GetObjectX(body.object), TYN::GetObjectY(body.object),
                                   TYN::GetObjectZ(body.object));
      }
      TYN::SetObjectVisible(body.object, 1);
      farDrawList.push_back(body.object);
      g_farReach.push_back(-1);
      continue;
    }
    TYN::SetObjectVisible(body.object, 1);
    if (body.extra != 0) {
      TYN::SetObjectPosition(body.extra, TYN::GetObjectX(body.object), TYN::GetObjectY(body.object),
                             TYN::GetObjectZ(body.object));
      TYN::SetObjectRotation(body.extra, TYN::GetObjectAngleX(body.object), TYN::GetObjectAngleY(body.object),
                             TYN::GetObjectAngleZ(body.object));
      TYN::SetObjectVisible(body.extra, 1);
      farDrawList.push_back(body.extra);
      g_farReach.push_back(-1);
    }
    farDrawList.push_back(body.object);
    g_farReach.push_back(BodyReach(body));
  }

  const float cx = TYN::GetCameraX(kFarCamera), cy = TYN::GetCameraY(kFarCamera),
              cz = TYN::GetCameraZ(kFarCamera);
  if (starfield != 0) TYN::SetObjectPosition(starfield, cx, cy, cz);
  TYN::SetShaderConstantByName(1, "tyn_CameraPos", cx, cy, cz, 0);
  // The list draws from its back, after the sky. An opaque body wholly
  // inside the sky box, in front of everything drawn before it, draws ahead
  // of the sky instead, which gives the same picture: the sky, which writes
  // no depth, is then left out by the depth test where the body hides it,
  // and what came before the body still lies behind it. Near a planet that
  // is most of the screen.
  const float skyReach = starfieldSize * 0.5f;
  float nearestBefore = std::numeric_limits<float>::max();
  std::vector<bool>& ahead = g_farAhead;
  ahead.assign(farDrawList.size(), false);
  for (size_t n = farDrawList.size(); n-- > 0;) {
    const uint32_t object = farDrawList[n];
    const float dx = TYN::GetObjectX(object) - cx, dy = TYN::GetObjectY(object) - cy,
                dz = TYN::GetObjectZ(object) - cz;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float reach = g_farReach[n];
    if (reach >= 0 && distance + reach < skyReach && distance + reach < nearestBefore) {
      ahead[n] = true;
      TYN::DrawObject(object);
    } else {
      nearestBefore = reach >= 0 ? std::min(nearestBefore, distance - reach) : -1;
    }
  }
  if (skyReady && starfield != 0) {
    TYN::SetObjectVisible(starfield, 1);
    TYN::DrawObject(starfield);
    TYN::SetObjectVisible(starfield, 0);
  }
  for (size_t n = farDrawList.size(); n-- > 0;) {
    if (!ahead[n]) TYN::DrawObject(farDrawList[n]);
  }
  for (uint32_t object : farDrawList) TYN::SetObjectVisible(object, 0);
  farDrawList.clear();
  g_farReach.clear();
}
