// The start values of the scene's lights until the light commands are built.
#include "scene3d/Lights.h"

namespace TYN {

int GetSunActive() { return 1; }

const Vector3& GetSunDirection()
{
  static const Vector3 direction(-0.3714f, -0.7428f, 0.5571f);
  return direction;
}

const Vector3& GetSunColor()
{
  static const Vector3 colour(1, 1, 1);
  return colour;
}

const Vector3& GetAmbientColor()
{
  static const Vector3 ambient(0.3f, 0.3f, 0.3f);
  return ambient;
}

}  // namespace TYN

namespace TYN {
cIdTable<cPointLight> g_PointLights(cIdBuckets::kPointLights);
}  // namespace TYN
