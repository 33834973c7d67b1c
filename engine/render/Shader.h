// GLSL programs. Only the engine-wide operations that the frame driver and
// the start-up call are here so far; bodies in pending/Shader.cpp.
#pragma once

class Matrix4;

class cShader {
 public:
  // Compiles the built-in 2D programs.
  static void CreateDefaultShaders();
  // Hands this frame's camera changes to every program's camera matrices.
  static void UpdateCameraMatrices();
  // The 2D projection (tyn_Ortho) of every program.
  static void SetOrthoMatrix(const Matrix4& matrix);
};
