// The engine's face: shaders loaded from GLSL files or texts, kept under IDs.
#pragma once

namespace TYN {

void LoadShader(unsigned int id, const char* vertexPath, const char* pixelPath);
void LoadShaderFromString(unsigned int id, const char* vertexText, const char* pixelText);
int GetShaderExists(unsigned int id);
// A stored value of the shader's uniform of that name (x, y, z, w as the
// uniform's components take them).
void SetShaderConstantByName(unsigned int id, const char* name, float x, float y, float z, float w);

}  // namespace TYN
