// The point lights and their commands, the sun and ambient values, the
// scene's fog and shadow queries, and the light choice of a mesh.
#include "scene3d/Lights.h"

#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Particles3D.h"

#include <algorithm>
#include <vector>

namespace TYN {

// Keeps the point lights in a table by ID, passes sun, ambient, fog and shadow values to and from
// g_SceneLights, and picks the lights for each mesh. The commands create, move and delete table
// entries or write the shared values, and the getters read them back. ChooseMeshLights walks the
// table, drops lights that cannot reach the mesh, and fills a limited set of vertex and pixel
// slots from the rest.
cIdTable<cPointLight> g_PointLights(cIdBuckets::kPointLights);
int GetSunActive() { return g_SceneLights.m_iSunOn; }
const Vector3& GetSunDirection() { return g_SceneLights.m_vSunDirection; }
const Vector3& GetSunColor() { return g_SceneLights.m_vSunColor; }
const Vector3& GetAmbientColor() { return g_SceneLights.m_vAmbientColor; }

// --------------------------------------------------------------- commands

void CreatePointLight(unsigned int id, float x, float y, float z, float radius, int red, int green, int blue)
{
  cString error;
  if (id == 0) {
    error.Format("Failed to create point light %d, ID must be greater than 0", (int)id);
    ReportError(error);
    return;
  }
  if (g_PointLights.GetItem(id)) {
    error.SetStr("Failed to create point light ");
    error.AppendUInt(id);
    error.Append(" - ID already exists");
    ReportError(error);
    return;
  }
  cPointLight* light = new cPointLight();
  light->m_fX = x;
  light->m_fY = y;
  light->m_fZ = z;
  // Channels are scaled but not clamped: 51 gives 0.2, and 510 would give 2.
  light->m_fRed = red / 255.0f;
  light->m_fGreen = green / 255.0f;
  light->m_fBlue = blue / 255.0f;
  light->m_fRadius = radius;
  light->m_iMode = 0;
  g_PointLights.AddItem(light, id);
}

void DeletePointLight(unsigned int id) { delete g_PointLights.RemoveItem(id); }

int GetPointLightExists(unsigned int id) { return g_PointLights.GetItem(id) ? 1 : 0; }

void SetPointLightPosition(unsigned int id, float x, float y, float z)
{
  cPointLight* light = g_PointLights.GetItem(id);
  if (!light) {
    cString error("Failed to set position for point light ");
    error.AppendUInt(id);
    error.Append(" - light does not exist");
    ReportError(error);
    return;
  }
  light->m_fX = x;
  light->m_fY = y;
  light->m_fZ = z;
}

void SetAmbientColor(int red, int green, int blue)
{
  g_SceneLights.m_vAmbientColor = Vector3(red / 255.0f, green / 255.0f, blue / 255.0f);
}

void SetSunActive(int on) { g_SceneLights.m_iSunOn = on != 0 ? 1 : 0; }

void SetSunDirection(float x, float y, float z)
{
  Vector3 direction(x, y, z);
  direction.Normalize();
  g_SceneLights.m_vSunDirection = direction;
}

// ---------------------------------------------------------------- queries

int GetFogMode() { return g_SceneLights.m_iFogMode; }

int GetFogColorsEqual() { return g_SceneLights.FogColorsEqual() ? 1 : 0; }

int GetShadowMappingMode() { return g_SceneLights.m_iShadowMappingMode; }

int GetShadowSmoothing() { return g_SceneLights.m_iShadowSmoothing; }

int Get3DParticlesExists(unsigned int id) { return g_Particles3D.GetItem(id) ? 1 : 0; }

// ------------------------------------------------------------ light choice

namespace {

// Sorting moves these small records while the candidate list stays in table order, so the index
// remains valid until the next call clears both lists.
struct cCandidate {
  float m_fKey;  // squared distance from the object's position
  int m_iIndex;  // into the candidate list
};

// Squared distance from a point to the box lo..hi; 0 inside.
float BoxDistanceSquared(const Vector3& e, const Vector3& lo, const Vector3& hi)
{
  const float p[3] = {e.x, e.y, e.z};
  const float l[3] = {lo.x, lo.y, lo.z};
  const float h[3] = {hi.x, hi.y, hi.z};
  // Only axes on which the point lies outside the box add to the sum. For a box from -1 to 1 on
  // each axis, the point (5, 0, 3) gives 16 + 0 + 4 = 20.
  float sum = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] > h[axis]) sum += (p[axis] - h[axis]) * (p[axis] - h[axis]);
    else if (l[axis] > p[axis]) sum += (l[axis] - p[axis]) * (l[axis] - p[axis]);
  }
  return sum;
}

}  // namespace

void ChooseMeshLights(const Vector3& position, const Quaternion& inverseRotation, const Vector3& scale,
                      float radius, const Vector3& boxMin, const Vector3& boxMax, cMeshLights& chosen)
{
  // Only the counts are reset, so entries at or beyond them are not meaningful. The chosen
  // pointers still belong to the light table, and DeletePointLight leaves them dangling if the
  // result is kept longer.
  chosen.m_iVertexCount = 0;
  chosen.m_iPixelCount = 0;
  // The largest axis scale makes the bounding sphere enclose the mesh however unevenly it is
  // stretched, so the sphere test does not reject a light the box test would accept.
  const float largestScale = std::max(scale.x, std::max(scale.y, scale.z));
  const Vector3 lo = boxMin * scale;
  const Vector3 hi = boxMax * scale;

  // Scratch kept from call to call (main thread only), so that choosing
  // allocates only when more lights exist than ever before.
  static std::vector<cPointLight*> candidates;
  static std::vector<cCandidate> order;
  candidates.clear();
  order.clear();
  int vertexCandidates = 0, pixelCandidates = 0;
  // GetNext takes no argument, so the table itself remembers the position; starting another walk
  // of it inside this loop would disturb this one.
  for (cPointLight* light = g_PointLights.GetFirst(); light; light = g_PointLights.GetNext()) {
    // A negative radius reaches nothing, even a mesh the light sits in.
    if (light->m_fRadius < 0) continue;
    Vector3 d(light->m_fX - position.x, light->m_fY - position.y, light->m_fZ - position.z);
    const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
    // With mesh radius 2, largest scale 3 and light radius 4 the reach is 10, so a squared
    // distance of 100 is kept and 101 is skipped.
    const float reach = radius * largestScale + light->m_fRadius;
    if (distance > reach * reach) continue;
    // The box is scaled but not rotated, so the offset is turned into the object's own axes
    // instead. This comes after the cheaper sphere test and leaves the distance used for sorting
    // unchanged.
    d.RotateByQuaternion(inverseRotation);
    if (BoxDistanceSquared(d, lo, hi) > light->m_fRadius * light->m_fRadius) continue;
    order.push_back(cCandidate{distance, (int)candidates.size()});
    candidates.push_back(light);
    if (light->m_iMode == 0) ++vertexCandidates;
    else ++pixelCandidates;
  }

  // Both choices below may need the sorted order; the flag makes the sort run at most once per
  // call. Lights at equal distance come out in no guaranteed order.
  bool sorted = false;
  auto sortByDistance = [&]() {
    if (sorted) return;
    std::sort(order.begin(), order.end(),
              [](const cCandidate& a, const cCandidate& b) { return a.m_fKey < b.m_fKey; });
    sorted = true;
  };

  // When all vertex lights fit, they are taken in table order without sorting. With none, the
  // other branch runs and simply finds nothing to add.
  if (vertexCandidates >= 1 && vertexCandidates <= 8) {
    for (cPointLight* light : candidates) {
      if (light->m_iMode == 0) chosen.m_pVertexLights[chosen.m_iVertexCount++] = light;
    }
  } else {
    sortByDistance();
    for (const cCandidate& c : order) {
      if (chosen.m_iVertexCount == 8) break;
      if (candidates[c.m_iIndex]->m_iMode == 0)
        chosen.m_pVertexLights[chosen.m_iVertexCount++] = candidates[c.m_iIndex];
    }
  }

  // The vertex choice has to be finished before this point, because surplus pixel lights may only
  // use the vertex slots it left free.
  if (pixelCandidates >= 1 && pixelCandidates <= 4) {
    for (cPointLight* light : candidates) {
      if (light->m_iMode > 0) chosen.m_pPixelLights[chosen.m_iPixelCount++] = light;
    }
  } else {
    sortByDistance();
    for (const cCandidate& c : order) {
      cPointLight* light = candidates[c.m_iIndex];
      if (light->m_iMode <= 0) continue;
      // With 3 vertex lights and 6 pixel lights in reach, the nearest 4 pixel lights fill the
      // pixel slots and the other 2 bring the vertex count to 5. Once both sets are full, the
      // remaining lights are dropped.
      if (chosen.m_iPixelCount < 4) chosen.m_pPixelLights[chosen.m_iPixelCount++] = light;
      else if (chosen.m_iVertexCount < 8) chosen.m_pVertexLights[chosen.m_iVertexCount++] = light;
    }
  }
}

}  // namespace TYN
