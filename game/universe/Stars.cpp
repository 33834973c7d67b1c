// The star's billboard and light.
#include "game/assets/Assets.h"
#include "game/objects/ScratchObject.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldState.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

void SolarBody::CreateStar()
{
  if (kind != kBodyStar) return;
  const float side = diameter * 0.01f;
  RemakePlane(object, size, side, side);
  TYN::SetObjectShader(object, uint32_t(g_Assets.LoadShader("star")));
  TYN::SetObjectLightMode(object, 0);
  TYN::SetObjectTransparency(object, 2);
  // With the sun light on, the far pass's sun direction lights the scene.
  if (g_WorldState.sunLight) return;
  extra = uint32_t(g_Assets.NextId(kIdPointLight));
  if (extra != 0) TYN::CreatePointLight(extra, 0, 0, 0, g_CameraState.farRange * 0.5f, 128, 128, 128);
}
