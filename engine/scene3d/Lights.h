// The scene's lights: the sun (one directional light), the ambient colour
// and the point lights. The shaders read the sun and ambient values every
// time one of them becomes active.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"

class cPointLight;

namespace TYN {

// 1 while the sun is used.
int GetSunActive();
// Unit vector along which the sun's light travels.
const Vector3& GetSunDirection();
// Colour of the sun, 0 to 1 per channel.
const Vector3& GetSunColor();
// Light added everywhere, 0 to 1 per channel (not clamped).
const Vector3& GetAmbientColor();

// The point-light table of the light commands.
extern cIdTable<cPointLight> g_PointLights;

}  // namespace TYN
