// The shader commands: user shaders by ID in the shader table TYN::g_Shaders.
// A shader, once loaded, stays under its ID until the process ends, valid or
// not.
#pragma once

namespace TYN {

void LoadShader(unsigned int id, const char* vertexPath, const char* pixelPath);
void LoadShaderFromString(unsigned int id, const char* vertexText, const char* pixelText);
int GetShaderExists(unsigned int id);
// A stored value of the shader's uniform of that name (x, y, z, w as the
// uniform's components take them).
void SetShaderConstantByName(unsigned int id, const char* name, float x, float y, float z, float w);

}  // namespace TYN
