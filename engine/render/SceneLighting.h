// What the shaders take of the scene's lighting and view: the sun, the
// ambient colour, fog and shadow values (the scene's light commands write
// them), and the view source, through which the scene's current camera hands
// the shaders its view and projection matrices, its position and its far
// range. Main thread only.
#pragma once

#include "core/base/MathTypes.h"

namespace TYN {

// The scene-wide light values. The light commands change the sun and the
// ambient colour; nothing in the engine changes the fog and shadow values,
// which keep their start values (so fog is off and no shadow maps are drawn).
struct cSceneLights {
  int m_iSunOn = 1;
  Vector3 m_vSunDirection{-0.3714f, -0.7428f, 0.5571f};  // along which the light travels
  Vector3 m_vSunColor{1, 1, 1};
  Vector3 m_vAmbientColor{0.3f, 0.3f, 0.3f};

  int m_iFogMode = 0;  // 0: no fog
  float m_fFogStart = 50;
  float m_fFogEnd = 700;
  Vector3 m_vFogColor1{0.63f, 0.72f, 0.82f};
  Vector3 m_vFogColor2{1.0f, 0.9f, 0.7f};
  bool m_bFogColor2Set = false;

  int m_iShadowMappingMode = 0;  // 0: no shadow maps; 1 to 3: the shadow techniques
  int m_iShadowSmoothing = 1;    // 0 one sample, 1 four fixed offsets, 2 four random offsets

  // True when no second fog colour was set or the two are equal.
  bool FogColorsEqual() const { return !m_bFogColor2Set || m_vFogColor1 == m_vFogColor2; }
};
extern cSceneLights g_SceneLights;
// Every scene-wide light value back at its start value.
void ResetSceneLights();

// The eye of the 3D scene as the shaders see it. The shaders ask it whenever
// one of them becomes active; the two change tests let them skip the
// matrices that cannot differ from the ones they took last from this source.
class cViewSource {
 public:
  // The view matrix may differ from the last one taken.
  virtual bool ViewMayHaveChanged() const = 0;
  virtual void GetViewMatrix(Matrix4& out) = 0;
  // The projection may differ from the last one taken.
  virtual bool ProjMayHaveChanged() const = 0;
  virtual const Matrix4& GetProjMatrix() = 0;
  virtual const Vector3& GetViewPosition() const = 0;
  virtual float GetFarRange() const = 0;

 protected:
  ~cViewSource() = default;
};

// The source the shaders take their camera values from; null: none, and the
// shaders keep what they took last.
void SetViewSource(cViewSource* source);
cViewSource* GetViewSource();

}  // namespace TYN
