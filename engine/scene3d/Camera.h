// The 3D camera and the camera commands.
//
// A camera is a scene node whose world transform is the eye: it looks along
// its local +Z axis with +Y up and +X to the right. It keeps a horizontal
// field of view (0 selects an orthographic projection), a near and far range
// and an aspect ratio, and caches its projection matrix and its six
// world-space frustum planes, recomputing each only when its out-of-date bit
// says so. Every camera is linked into one engine-wide list, so aspect
// changes and the vertical flip of render-to-image reach all cameras at once.
// The current camera is the shaders' view source.
// Cameras live in TYN::g_Cameras under their IDs; camera 1 is built at start
// and is the current camera.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"
#include "render/SceneLighting.h"
#include "scene3d/Node.h"
#include "scene3d/face/Camera.h"

namespace TYN {

class cCamera : public cNode, public cViewSource {
 public:
  // Camera flags.
  enum : unsigned int {
    kViewChanged = 0x1,   // world transform recomputed this frame
    kProjChanged = 0x2,   // projection recomputed or flipped this frame
    kProjDirty = 0x4,     // projection out of date
    kFlipped = 0x8,       // projection flipped vertically (rendering into an image)
    kPlaneDirty0 = 0x10,  // plane i out of date: kPlaneDirty0 << i
    kPlanesDirty = 0x3f0,
    kOffCentre = 0x400,  // projection from the four extents
  };

  // Field of view 70, range 1 to 1000, the aspect of the device.
  cCamera();
  ~cCamera() override;

  // The world transform changed: view and planes need refreshing.
  void TransformChanged() override;

  // The projection, recomputed first when out of date.
  const Matrix4& GetProjMatrix() override;
  // The view matrix: the inverse of the world rotation and position (the
  // scale does not enter). For the shaders' camera matrices.
  void GetViewMatrix(Matrix4& out) override;
  // Moved this frame or not updated since a move; the projection changed
  // this frame or is out of date.
  bool ViewMayHaveChanged() const override;
  bool ProjMayHaveChanged() const override;
  // The shaders' camera position: the local one.
  const Vector3& GetViewPosition() const override { return GetLocalPosition(); }
  // World-space frustum plane: 0 near, 1 far, 2 left, 3 right, 4 bottom,
  // 5 top (above 5 counts as 5). The normal points inwards: X is inside when
  // normal . X + distance >= 0.
  void GetFrustumPlane(unsigned int index, Vector3& normal, float& distance);
  // World-space corners of the frustum's cross-section at a distance along
  // the view axis: left-bottom, left-top, right-bottom, right-top.
  void GetFrustumCorners(float distance, Vector3 corners[4]);
  // Near becomes at least 0, far at least near.
  void SetRange(float nearRange, float farRange);

  float GetFOV() const { return m_fFOV; }
  float GetNearRange() const { return m_fNear; }
  float GetFarRange() const override { return m_fFar; }
  float GetAspect() const { return m_fAspect; }
  float GetOrthoWidth() const { return m_fOrthoWidth; }
  unsigned int GetCameraFlags() const { return m_iCameraFlags; }

  // Over every camera.
  static void SetAllAspectRatio(float aspect);  // clamped to 0.0001 .. 10000
  static void SetAllFlipVertical(int flip);
  static void ClearAllViewChanged();
  static void ClearAllProjChanged();
  // The camera list, newest first.
  static cCamera* GetFirstCamera();
  cCamera* GetNextCamera() const { return m_pNextCamera; }

 protected:
  float m_fFOV;
  float m_fNear;
  float m_fFar;
  float m_fLeft, m_fRight, m_fTop, m_fBottom;
  float m_fAspect;
  float m_fOrthoWidth;
  unsigned int m_iCameraFlags;
  Matrix4 m_Proj;
  Vector3 m_PlaneNormals[6];
  float m_fPlaneDistances[6];
  cCamera* m_pPrevCamera;
  cCamera* m_pNextCamera;
};

// The camera that supplies view, projection and frustum to the scene and the
// shaders (it is made their view source); null until the engine start builds
// camera 1.
cCamera* GetCurrentCamera();
void SetCurrentCamera(cCamera* camera);

// Engine start: camera 1 at (0, 10, -20) looking at the origin, made the
// current camera (also of the object manager).
void CreateDefaultCamera();

// The camera table of the camera commands.
extern cIdTable<cCamera> g_Cameras;

}  // namespace TYN
