// The engine's face: the scene's lights: point lights under IDs, the sun (a
// directional light) and the ambient light.
#pragma once

namespace TYN {

// Colours are 0..255 per channel, stored / 255 without clamping. A light
// with a negative radius reaches no mesh.
void CreatePointLight(unsigned int id, float x, float y, float z, float radius, int red, int green, int blue);
// Silent for an ID that holds no light.
void DeletePointLight(unsigned int id);
int GetPointLightExists(unsigned int id);
void SetPointLightPosition(unsigned int id, float x, float y, float z);
void SetAmbientColor(int red, int green, int blue);
void SetSunActive(int on);
// The direction is stored made unit length (a near-zero vector unchanged).
void SetSunDirection(float x, float y, float z);

}  // namespace TYN
