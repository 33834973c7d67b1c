/*
 * Computes the projection, view and frustum of each camera, keeps the engine's list of cameras,
 * and carries out the camera commands on top. Setters only raise dirty bits in the flags; the
 * projection and the six planes are rebuilt when next asked for, and the changed bits then stay up
 * until the ClearAll functions lower them. Cameras link themselves into the list when constructed
 * and leave it when destroyed, so a display listener can pass a new aspect or a vertical flip to
 * all of them. The commands look a camera up by ID, report a missing one and then do nothing or
 * answer 0.
 */
#include "scene3d/Camera.h"

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "scene3d/ObjectMgr.h"

namespace TYN {

namespace {

// Head of the list that runs through the cameras' own prev and next pointers; it owns none of
// them.
cCamera* g_pCameraList = nullptr;
// Not owned either: the camera's destructor sets it back to null.
cCamera* g_pCurrentCamera = nullptr;

}  // namespace

// ------------------------------------------------------------------ cCamera

cCamera::cCamera()
    : m_fFOV(70),
      m_fNear(1),
      m_fFar(1000),
      m_fOrthoWidth(40),
      m_iCameraFlags(kProjDirty | kPlanesDirty),
      m_fPlaneDistances{0, 0, 0, 0, 0, 0},
      m_pPrevCamera(nullptr),
      m_pNextCamera(nullptr)
{
  // Before the window has a size (or while it is minimised) there is no
  // aspect to take: a square one keeps the projection finite.
  int width = GetDeviceWidth(), height = GetDeviceHeight();
  m_fAspect = (width > 0 && height > 0) ? (float)width / (float)height : 1.0f;
  m_fLeft = -40;
  m_fRight = 40;
  // The extents take the window's shape: at an aspect of 2 they run from -40 to 40 across and from
  // -20 to 20 upwards.
  m_fTop = 40 / m_fAspect;
  m_fBottom = -40 / m_fAspect;

  // Linked in at the head, so no walk is needed and the newest camera comes first.
  m_pNextCamera = g_pCameraList;
  if (g_pCameraList) g_pCameraList->m_pPrevCamera = this;
  g_pCameraList = this;
}

// Takes the camera out of the list and, if it is the current one, out of the view source too, so
// that neither keeps a pointer to freed memory.
cCamera::~cCamera()
{
  // Without a previous camera this one is the head, and the head has to move on to the next.
  if (m_pPrevCamera) m_pPrevCamera->m_pNextCamera = m_pNextCamera;
  else if (g_pCameraList == this) g_pCameraList = m_pNextCamera;
  if (m_pNextCamera) m_pNextCamera->m_pPrevCamera = m_pPrevCamera;
  if (g_pCurrentCamera == this) {
    g_pCurrentCamera = nullptr;
    SetViewSource(nullptr);
  }
}

// The planes are kept in world space, so a move puts them out of date; the projection does not
// depend on the transform and stays valid.
void cCamera::TransformChanged() { m_iCameraFlags |= kViewChanged | kPlanesDirty; }

// The flag alone would miss a camera that was moved but whose world transform has not been
// recomputed yet.
bool cCamera::ViewMayHaveChanged() const { return (m_iCameraFlags & kViewChanged) || IsTransformDirty(); }

// The dirty bit counts as well, because kProjChanged is raised only once GetProjMatrix has rebuilt
// the matrix.
bool cCamera::ProjMayHaveChanged() const { return (m_iCameraFlags & (kProjChanged | kProjDirty)) != 0; }

const Matrix4& cCamera::GetProjMatrix()
{
  if (m_iCameraFlags & kProjDirty) {
    m_iCameraFlags &= ~kProjDirty;
    m_iCameraFlags |= kProjChanged;
    if (m_iCameraFlags & kOffCentre)
      m_Proj.MakeFrustum(m_fFOV == 0, m_fLeft, m_fRight, m_fTop, m_fBottom, m_fNear, m_fFar);
    else m_Proj.MakePerspective(m_fFOV, m_fAspect, m_fNear, m_fFar, m_fOrthoWidth, false);
    // A rebuilt matrix is upright, so the flip is applied again here to the same two entries that
    // SetAllFlipVertical negates.
    if (m_iCameraFlags & kFlipped) {
      m_Proj[5] = -m_Proj[5];
      m_Proj[9] = -m_Proj[9];
    }
  }
  return m_Proj;
}

void cCamera::GetViewMatrix(Matrix4& out)
{
  UpdateWorldTransform();
  out.MakeInverseWorld(m_WorldRotation, m_WorldPosition, Vector3(1, 1, 1));
}

// Builds the plane in camera space as an inward normal n and a point p on it, turns both into
// world space and caches normal and distance until the plane's dirty bit is set again. For a near
// range of 1 with the camera unrotated at the origin, n is (0, 0, 1) and the distance -1, so a
// point at z = 5 gives 4 and is inside.
void cCamera::GetFrustumPlane(unsigned int index, Vector3& normal, float& distance)
{
  if (index > 5) index = 5;
  // The world update comes first: a camera moved since its last update marks
  // its planes out of date here, so a plane never lags behind the camera.
  UpdateWorldTransform();
  unsigned int bit = kPlaneDirty0 << index;
  if (m_iCameraFlags & bit) {
    Vector3 n, p;
    if (index == 0) {
      n.Set(0, 0, 1);
      p.Set(0, 0, m_fNear);
    } else if (index == 1) {
      n.Set(0, 0, -1);
      p.Set(0, 0, m_fFar);
    } else if (m_fFOV == 0) {
      switch (index) {
        case 2:
          n.Set(1, 0, 0);
          p.Set(m_fLeft, 0, 0);
          break;
        case 3:
          n.Set(-1, 0, 0);
          p.Set(m_fRight, 0, 0);
          break;
        case 4:
          n.Set(0, 1, 0);
          p.Set(0, m_fBottom, 0);
          break;
        default:
          n.Set(0, -1, 0);
          p.Set(0, m_fTop, 0);
          break;
      }
    } else if (m_iCameraFlags & kOffCentre) {
      switch (index) {
        case 2:
          // The plane runs through the eye and the extent's edge on the near plane. With near 1
          // and left -2 the normal is (1, 0, 2): the edge point (-2, 0, 1) gives 0, and a point
          // straight ahead gives a positive value.
          n.Set(m_fNear, 0, -m_fLeft);
          break;
        case 3:
          n.Set(-m_fNear, 0, m_fRight);
          break;
        case 4:
          n.Set(0, m_fNear, -m_fBottom);
          break;
        default:
          n.Set(0, -m_fNear, m_fTop);
          break;
      }
      n.Normalize();
    } else {
      // Half the horizontal angle. At a field of view of 70 the left normal is (cos 35, 0, sin
      // 35), at right angles to the frustum's left edge (-sin 35, 0, cos 35).
      float h = m_fFOV / 2;
      if (index <= 3) {
        float c = Cos(h), s = Sin(h);
        n.Set(index == 2 ? c : -c, 0, s);
      } else {
        // The vertical half angle comes from the tangent, not from dividing the angle: a field of
        // view of 90 at aspect 2 gives atan(0.5), about 26.6 degrees, not 22.5.
        float v = ATan(Tan(h) / m_fAspect);
        float c = Cos(v), s = Sin(v);
        n.Set(0, index == 4 ? c : -c, s);
      }
    }
    // The normal is only rotated, while the point is rotated and moved. The side planes of a
    // perspective pass through the eye, so no point was set for them above.
    n.RotateByQuaternion(m_WorldRotation);
    p.RotateByQuaternion(m_WorldRotation);
    p += m_WorldPosition;
    m_PlaneNormals[index] = n;
    m_fPlaneDistances[index] = -p.Dot(n);
    m_iCameraFlags &= ~bit;
  }
  normal = m_PlaneNormals[index];
  distance = m_fPlaneDistances[index];
}

void cCamera::GetFrustumCorners(float d, Vector3 corners[4])
{
  UpdateWorldTransform();
  if (m_fFOV == 0 || (m_iCameraFlags & kOffCentre)) {
    // The extents of an off-centre perspective hold at the near range and grow with distance: near
    // 1 and left -40 give -400 at d = 10. An orthographic cross-section is the same at every
    // distance.
    float k = m_fFOV == 0 ? 1.0f : d / m_fNear;
    corners[0].Set(m_fLeft * k, m_fBottom * k, d);
    corners[1].Set(m_fLeft * k, m_fTop * k, d);
    corners[2].Set(m_fRight * k, m_fBottom * k, d);
    corners[3].Set(m_fRight * k, m_fTop * k, d);
  } else {
    // Half width and half height per unit of distance. A field of view of 90 at aspect 2 gives t =
    // 1 and u = 0.5, so at d = 10 the corners lie at 10 to each side and 5 up and down.
    float t = Tan(m_fFOV / 2);
    float u = t / m_fAspect;
    corners[0].Set(-t * d, -u * d, d);
    corners[1].Set(-t * d, u * d, d);
    corners[2].Set(t * d, -u * d, d);
    corners[3].Set(t * d, u * d, d);
  }
  for (int i = 0; i < 4; i++) {
    corners[i].RotateByQuaternion(m_WorldRotation);
    corners[i] += m_WorldPosition;
  }
}

void cCamera::SetRange(float nearRange, float farRange)
{
  // Near is clamped first because far is then held against the clamped value: (5, 2) becomes 5 and
  // 5, and (-5, -10) becomes 0 and 0.
  if (nearRange < 0) nearRange = 0;
  if (farRange < nearRange) farRange = nearRange;
  m_fNear = nearRange;
  m_fFar = farRange;
  m_iCameraFlags |= kProjDirty | kPlanesDirty;
}

void cCamera::SetAllAspectRatio(float aspect)
{
  // Written so that a NaN takes the lower limit too.
  if (!(aspect >= 0.0001f)) aspect = 0.0001f;
  if (aspect > 10000.0f) aspect = 10000.0f;
  for (cCamera* c = g_pCameraList; c; c = c->m_pNextCamera) {
    c->m_fAspect = aspect;
    c->m_iCameraFlags |= kProjDirty | kPlanesDirty;
  }
}

// Negates the cached matrices in place instead of marking them dirty. The planes need no refresh,
// since they are computed from the range, angle and extents and not from the matrix.
void cCamera::SetAllFlipVertical(int flip)
{
  bool on = flip != 0;
  for (cCamera* c = g_pCameraList; c; c = c->m_pNextCamera) {
    // A camera already in the wanted state is skipped, as negating a second time would undo its
    // flip.
    if (((c->m_iCameraFlags & kFlipped) != 0) == on) continue;
    c->m_Proj[5] = -c->m_Proj[5];
    c->m_Proj[9] = -c->m_Proj[9];
    if (on) c->m_iCameraFlags |= kFlipped | kProjChanged;
    else c->m_iCameraFlags = (c->m_iCameraFlags & ~kFlipped) | kProjChanged;
  }
}

void cCamera::ClearAllViewChanged()
{
  for (cCamera* c = g_pCameraList; c; c = c->m_pNextCamera) c->m_iCameraFlags &= ~kViewChanged;
}

// Leaves kProjDirty alone, so a camera whose projection has not been rebuilt still answers true
// from ProjMayHaveChanged.
void cCamera::ClearAllProjChanged()
{
  for (cCamera* c = g_pCameraList; c; c = c->m_pNextCamera) c->m_iCameraFlags &= ~kProjChanged;
}

cCamera* cCamera::GetFirstCamera() { return g_pCameraList; }

// ------------------------------------------------------ current and default

cCamera* GetCurrentCamera() { return g_pCurrentCamera; }
// The pointer and the view source are set together so that both name the same camera; null clears
// both.
void SetCurrentCamera(cCamera* camera)
{
  g_pCurrentCamera = camera;
  SetViewSource(camera);
}

void CreateDefaultCamera()
{
  // An existing camera 1 is reused, and is put back to the default position and direction.
  cCamera* camera = g_Cameras.GetItem(1);
  if (!camera) {
    camera = new cCamera();
    g_Cameras.AddItem(camera, 1);
  }
  camera->SetLocalPosition(0, 10, -20);
  camera->LookAt(0, 0, 0, 0);
  SetCurrentCamera(camera);
  // The object manager keeps a current camera of its own, which SetCurrentCamera above does not
  // touch.
  cObjectMgr::SetCurrentCamera(camera);
}

// ----------------------------------------------------------------- commands

namespace {

const char* const kMissing = " - camera does not exist";

// The camera under the ID, or null after reporting "<prefix><ID><suffix>".
cCamera* FindCamera(unsigned int id, const char* prefix, const char* suffix = kMissing)
{
  cCamera* camera = g_Cameras.GetItem(id);
  if (!camera) {
    cString error(prefix);
    error.AppendUInt(id);
    error.Append(suffix);
    ReportError(error);
  }
  return camera;
}

// Hands the camera to the getter, or answers 0 once FindCamera has reported the missing ID. A
// returned 0 can therefore also be a real value.
template <class Get>
float GetValue(unsigned int id, const char* prefix, Get get)
{
  cCamera* camera = FindCamera(id, prefix);
  return camera ? get(*camera) : 0.0f;
}

}  // namespace

// The position getters answer in local space, the same space SetCameraPosition writes.
float GetCameraX(unsigned int id)
{
  return GetValue(id, "Failed to get x for camera ", [](cCamera& c) { return c.GetLocalPosition().x; });
}
float GetCameraY(unsigned int id)
{
  return GetValue(id, "Failed to get y for camera ", [](cCamera& c) { return c.GetLocalPosition().y; });
}
float GetCameraZ(unsigned int id)
{
  return GetValue(id, "Failed to get z for camera ", [](cCamera& c) { return c.GetLocalPosition().z; });
}
// The angles are worked out from the rotation quaternion, so they may come back as a different
// triple for the same orientation than the one that was set.
float GetCameraAngleX(unsigned int id)
{
  return GetValue(id, "Failed to get angle x for camera ",
                  [](cCamera& c) { return c.GetLocalRotation().GetEulerX(); });
}
float GetCameraAngleY(unsigned int id)
{
  return GetValue(id, "Failed to get angle y for camera ",
                  [](cCamera& c) { return c.GetLocalRotation().GetEulerY(); });
}
float GetCameraAngleZ(unsigned int id)
{
  return GetValue(id, "Failed to get angle z for camera ",
                  [](cCamera& c) { return c.GetLocalRotation().GetEulerZ(); });
}
float GetCameraQuatW(unsigned int id)
{
  return GetValue(id, "Failed to get quat w for camera ", [](cCamera& c) { return c.GetLocalRotation().w; });
}
float GetCameraQuatX(unsigned int id)
{
  return GetValue(id, "Failed to get quat x for camera ", [](cCamera& c) { return c.GetLocalRotation().x; });
}
float GetCameraQuatY(unsigned int id)
{
  return GetValue(id, "Failed to get quat y for camera ", [](cCamera& c) { return c.GetLocalRotation().y; });
}
float GetCameraQuatZ(unsigned int id)
{
  return GetValue(id, "Failed to get quat z for camera ", [](cCamera& c) { return c.GetLocalRotation().z; });
}

void SetCameraPosition(unsigned int id, float x, float y, float z)
{
  if (cCamera* c = FindCamera(id, "Failed to set position for camera ")) c->SetLocalPosition(x, y, z);
}

void SetCameraRotation(unsigned int id, float angx, float angy, float angz)
{
  if (cCamera* c = FindCamera(id, "Failed to set rotation for camera "))
    c->SetLocalRotationEuler(angx, angy, angz);
}

void SetCameraRotationQuat(unsigned int id, float w, float x, float y, float z)
{
  if (cCamera* c = FindCamera(id, "Failed to set rotation quat for camera ")) c->SetLocalRotation(w, x, y, z);
}

void MoveCameraLocalX(unsigned int id, float amount)
{
  if (cCamera* c = FindCamera(id, "Failed to set move local x for camera ")) c->MoveLocalX(amount);
}

void MoveCameraLocalY(unsigned int id, float amount)
{
  if (cCamera* c = FindCamera(id, "Failed to set move local y for camera ")) c->MoveLocalY(amount);
}

void MoveCameraLocalZ(unsigned int id, float amount)
{
  // This command passes a suffix of its own, with a capital C, so its message differs from
  // kMissing.
  if (cCamera* c = FindCamera(id, "Failed to set move local z for camera ", " - Camera does not exist"))
    c->MoveLocalZ(amount);
}

void RotateCameraLocalX(unsigned int id, float amount)
{
  if (cCamera* c = FindCamera(id, "Failed to set rotate local x for camera ")) c->RotateLocalX(amount);
}

void RotateCameraLocalY(unsigned int id, float amount)
{
  if (cCamera* c = FindCamera(id, "Failed to set rotate local y for camera ")) c->RotateLocalY(amount);
}

void RotateCameraLocalZ(unsigned int id, float amount)
{
  if (cCamera* c = FindCamera(id, "Failed to set rotate local z for camera ")) c->RotateLocalZ(amount);
}

void SetCameraRange(unsigned int id, float nearRange, float farRange)
{
  // The range is checked before the ID, so a bad range is reported as such even when the camera
  // does not exist. SetRange itself would clamp these values silently.
  if (nearRange <= 0) {
    ReportErrorText("Failed to set camera range, near value must be greater than 0.");
    return;
  }
  if (nearRange >= farRange) {
    ReportErrorText("Failed to set camera range, near value must be less than far value.");
    return;
  }
  if (cCamera* c = FindCamera(id, "Failed to set range for camera ")) c->SetRange(nearRange, farRange);
}

// --------------------------------------------------------- 3D to screen

namespace {

// The point in camera 1's view space projected by the current camera:
// normalised device x and y. False without a current camera.
bool ProjectToDevice(float x, float y, float z, float& nx, float& ny)
{
  cCamera* current = GetCurrentCamera();
  if (!current) return false;
  cCamera* eye = g_Cameras.GetItem(1);
  // Also false when there is no camera under ID 1.
  if (!eye) return false;
  // The inverse of the eye's world transform: the position is taken off first, then the rotation
  // is undone by its conjugate.
  Vector3 v = Vector3(x, y, z) - eye->GetWorldPosition();
  v.RotateByQuaternion(eye->GetWorldRotation().Conjugate());
  Vector4 h(v, 1);
  h.Transform(current->GetProjMatrix());
  nx = h.x / h.w;
  ny = h.y / h.w;
  return true;
}

}  // namespace

float GetScreenXFrom3D(float x, float y, float z)
{
  float nx, ny;
  if (!ProjectToDevice(x, y, z, nx, ny)) return 0;
  float border = GetBorderWidth();
  // Device x from -1 to 1 covers the virtual width plus a border on either side. With width 100
  // and border 10, -1 gives -10, 0 gives 50 and 1 gives 110.
  return (nx + 1) * 0.5f * ((float)GetVirtualWidth() + 2 * border) - border;
}

float GetScreenYFrom3D(float x, float y, float z)
{
  float nx, ny;
  if (!ProjectToDevice(x, y, z, nx, ny)) return 0;
  float border = GetBorderHeight();
  // Device y grows upwards and screen y downwards, hence the 1 - ...: the top edge, ny = 1, lands
  // at minus the border.
  return (1 - (ny + 1) * 0.5f) * ((float)GetVirtualHeight() + 2 * border) - border;
}

}  // namespace TYN

namespace TYN {
cIdTable<cCamera> g_Cameras(cIdBuckets::kCameras);
}  // namespace TYN

namespace {

// Every camera takes the device's aspect, and is flipped while drawing goes
// into an image.
class cCameraDisplayListener final : public TYN::cDisplayListener {
 public:
  void OnDeviceAspect(float aspect) override { TYN::cCamera::SetAllAspectRatio(aspect); }
  void OnFlipVertical(int flip) override { TYN::cCamera::SetAllFlipVertical(flip); }
};

cCameraDisplayListener g_cameraDisplayListener;
// The initialiser registers the listener during static initialisation, and the comma operator
// gives the bool its value. The listener is defined above it, so it is already constructed when
// its address is handed over.
[[maybe_unused]] const bool g_bCamerasListen = (TYN::AddDisplayListener(&g_cameraDisplayListener), true);

}  // namespace
