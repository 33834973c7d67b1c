// What the shader generator reads of a mesh, and what a lighting variant is
// written for. The generator itself is part of cShader (render/Shader.h).
#pragma once

// The features of a mesh that choose its generated program. The mesh fills
// it from its attributes, its first three texture stages and their flags,
// and its owner object.
struct cMeshFeatures {
  bool m_bNormals = false;     // a "normal" attribute
  bool m_bUVs = false;         // a "uv" attribute
  bool m_bUV1 = false;         // a "uv1" attribute
  bool m_bTangents = false;    // a "tangent" attribute
  bool m_bBinormals = false;   // a "binormal" attribute
  bool m_bVertColors = false;  // a "color" attribute
  bool m_bValidBones = false;  // bone data, and the owner has a skeleton
  int m_iNumBones = 0;         // bones of the owner's skeleton
  // Texture stages 0 to 2: an image is set, and it covers only part of its
  // texture (cImage::HasUVBounds).
  bool m_bImage[3] = {false, false, false};
  bool m_bImagePartial[3] = {false, false, false};
  bool m_bLightMap = false;   // the stage-1 image is a light map
  bool m_bNormalMap = false;  // the stage-2 image is a normal map
  bool m_bLit = false;        // the owner takes lights
  bool m_bAlphaTest = false;  // the owner tests alpha
  bool m_bFog = false;        // the owner takes fog
};

// One lighting situation, as a variant's texts are written for it.
struct cLightingSituation {
  int m_iVertexLights = 0;     // point lights lit per vertex, 0 to 8
  int m_iPixelLights = 0;      // point lights lit per pixel, 0 to 4
  bool m_bShadows = false;     // the sun casts shadows into the mesh
  int m_iShadowMode = 0;       // with shadows: 1 or 2 one shadow map (2 divides by w), 3 four cascades
  int m_iShadowSmoothing = 0;  // with shadows: 0 one sample, 1 fixed offsets, 2 random offsets
  int m_iFogMode = 0;          // 0: ApplyFog passes the colour through
  bool m_bFogColorsEqual = true;
  bool m_bNormalMap = false;  // the sun is lit per pixel
};
