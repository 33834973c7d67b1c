// The scene's lights: the sun (one directional light), the ambient colour
// and the point lights, with the light commands, which write the sun and
// ambient values into the renderer's lighting values (render/SceneLighting.h);
// and the queries of those values and of the scene-wide fog and shadow values.
//
// The shaders read the sun and ambient values every time one of them
// becomes active; each lit object picks, per mesh, the point lights that
// reach the mesh (ChooseMeshLights). Main thread only.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"
#include "render/SceneLighting.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

// One point light. Mode 0 lights per vertex, a mode above 0 per pixel.
class cPointLight {
 public:
  float m_fX = 0, m_fY = 0, m_fZ = 0;           // world position
  float m_fRed = 0, m_fGreen = 0, m_fBlue = 0;  // each the 0..255 value / 255
  float m_fRadius = 0;                          // reach of the light
  int m_iMode = 0;                              // created 0 (vertex light)
};

namespace TYN {

// The point-light table of the light commands; its iteration order is the
// order in which the light choice considers the lights.
extern cIdTable<cPointLight> g_PointLights;

// 1 while the sun is used.
int GetSunActive();
// Unit vector along which the sun's light travels.
const Vector3& GetSunDirection();
// Colour of the sun, 0 to 1 per channel.
const Vector3& GetSunColor();
// Light added everywhere, 0 to 1 per channel (not clamped).
const Vector3& GetAmbientColor();

// --- commands ---

// --- queries of the scene values ---

int GetFogMode();
// 1 when no second fog colour was set or the two are equal.
int GetFogColorsEqual();
int GetShadowMappingMode();
int GetShadowSmoothing();

// --- the light choice of one mesh ---

// The lights chosen for one mesh: at most 8 lit per vertex, 4 per pixel.
struct cMeshLights {
  cPointLight* m_pVertexLights[8];
  int m_iVertexCount = 0;
  cPointLight* m_pPixelLights[4];
  int m_iPixelCount = 0;
};

// Picks the point lights that reach a mesh of an object at world position
// `position`, with the conjugate of its world rotation `inverseRotation` and
// its world scale `scale`, for a mesh of bounding radius `radius` and box
// boxMin..boxMax (mesh coordinates). A light is taken when its sphere reaches
// both the mesh's scaled bounding sphere and its scaled, rotated box. When
// more lights qualify than can be lit, the nearest (by distance to the
// object's position) are taken; pixel lights beyond the fourth are lit per
// vertex while there is room.
void ChooseMeshLights(const Vector3& position, const Quaternion& inverseRotation, const Vector3& scale,
                      float radius, const Vector3& boxMin, const Vector3& boxMax, cMeshLights& chosen);

}  // namespace TYN
