// Empty bodies until the shaders are built.
#include "render/Shader.h"

void cShader::CreateDefaultShaders() {}
void cShader::UpdateCameraMatrices() {}
void cShader::SetOrthoMatrix(const Matrix4&) {}
