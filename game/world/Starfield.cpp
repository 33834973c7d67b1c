// The skybox and the start of its sky.
#include <cstdlib>

#include "core/base/MathCommands.h"
#include "core/face/Display.h"
#include "game/assets/Assets.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Objects.h"

// Closing a previous sky comes first: Reset() empties the generator's grids and gives back its
// memblock, so the sky can be started again at any time.
void SolarSystem::CreateStarfield(int32_t starSeed, float boxSize)
{
  skyReady = false;
  sky.Reset();
  // Widening to 64 bits before abs keeps the lowest seed defined: -2147483648 becomes 2147483648,
  // which still fits unsigned.
  const unsigned int s =
      starSeed != 0 ? unsigned(std::abs(int64_t(starSeed))) : unsigned(TYN::GetMilliseconds());
  TYN::SetRandomSeed(s);
  TYN::SetRandomSeedMT(s);
  if (starfield != 0) {
    g_Assets.GiveBack(kIdObject, starfield);
    starfield = 0;
  }
  starfield = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(starfield, boxSize, boxSize, boxSize);
  TYN::SetObjectCollisionMode(starfield, 0);
  starfieldSize = boxSize;
  TYN::SetObjectCastShadowMode(starfield, 0);
  TYN::SetObjectReceiveShadowMode(starfield, 0);
  if (g_Assets.fromFiles) {
    // The development mode takes the sky from its file.
    skyReady = true;
    TYN::SetObjectImage(starfield, uint32_t(g_Assets.GetImage("starfield")), 0);
  } else {
    // Start() only fills the small first grid; skyReady stays false here because sky.Step() has
    // yet to grow it and write the memblock.
    sky.Start(starSeed);
  }
  TYN::SetObjectLightMode(starfield, 0);
  TYN::SetObjectCullMode(starfield, 2);
  TYN::SetObjectDepthBias(starfield, 0.0f);
  TYN::SetObjectDepthWrite(starfield, 0);
  TYN::SetObjectVisible(starfield, 0);
}
