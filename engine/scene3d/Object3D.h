// cObject3D: the drawable thing of the 3D scene, and the object commands.
//
// An object is a scene node that owns a list of meshes, optionally a
// skeleton with animations and a collision tree, and carries its render
// settings: colour and emissive colour, transparency, depth and cull modes,
// depth bias and range, and the light, fog and shadow switches. Each frame
// the object manager (ObjectMgr.h) draws it: the object picks the point
// lights of each mesh, each mesh its shader, and every mesh in view is drawn
// with the object's values.
//
// An instance shares the mesh data, animations and collision tree of its
// source object; the source is kept (out of the scene) until its last
// instance is gone. Main thread only, with the GL context current for
// anything that builds or draws meshes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "scene3d/Mesh.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/face/Objects.h"

class Animation3D;
class CollisionResults;
class cImage;
class cShader;

namespace TYN {

class CollisionTree;

class cObject3D : public cMeshOwner {
 public:
  // The object flags beyond those a mesh reads (cMeshOwner).
  enum : uint32_t {
    kDepthWrite = 0x8,
    kTransparencyChanged = 0x80,  // taken by the object manager
    kManaged = 0x100,             // in the object manager's lists
    kCollision = 0x800,
    kCastShadow = 0x8000,
  };
  static const unsigned int kMaxTextureNames = 30;

  cObject3D();
  // An instance of the source (mode 1): its meshes draw the source's data;
  // settings, flags and local transform are copied. ID and names are not.
  cObject3D(cObject3D* source, int mode);
  ~cObject3D() override;

  // The delete command's end of an object, once it has left the object table
  // and the manager: destroyed at once, or, while instances still use its
  // meshes, taken out of the scene graph and destroyed with its last
  // instance.
  static void Discard(cObject3D* object);

  void SetID(unsigned int id) { m_iID = id; }

  // --- meshes ---

  void DeleteMeshes();
  void DeleteAnimations();
  void CreateBox(float width, float height, float length);
  void CreatePlane(float width, float height);
  // Takes ownership of the meshes; a count of 0 or less leaves the object
  // without meshes and its collision tree as it was.
  void SetMeshes(int count, cMesh* const* meshes);
  unsigned int GetMeshCount() const { return (unsigned int)m_Meshes.size(); }
  // Null outside 0 .. count - 1.
  cMesh* GetMesh(unsigned int index) const { return index < m_Meshes.size() ? m_Meshes[index] : nullptr; }
  // Rebuilds the collision tree from the meshes' collision triangles.
  void CreateCollisionData();
  CollisionTree* GetCollisionTree() const { return m_pCollisionTree; }
  // The segment from the world point `start` along `segment` (unit
  // direction `dir`) against the object's collision tree (an instance's:
  // its source's), in the object's frame; a hit goes into the results in
  // world space. 0 with collision off or without a tree.
  int RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir, CollisionResults& results);
  // The same for a sphere of the radius; on a scaled object the faces are
  // scaled, the sphere keeping its shape.
  int SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, float radius,
                 CollisionResults& results);
  // Fills the object from a model file (the loaders choose by extension);
  // a failure is reported and leaves the object without meshes.
  void LoadObject(const char* fileName, float height);
  // The readers: OBJ text (scaled to a height above 0), TYO text (from a
  // file, or the zero-terminated text of one), and every other model file
  // through the model import library, scaled by the first mesh.
  void LoadOBJ(const char* fileName, float height);
  void LoadNativeObject(const char* fileName);
  void ReadNativeText(const char* fileName, const char* text);
  void LoadImported(const char* fileName, float height);
  // A mesh after the others, owned by the object; the collision tree is
  // not rebuilt.
  void AppendMesh(cMesh* mesh);

  // --- per frame and drawing ---

  void Update(float frameTime);
  // PrepareDraw, then DrawPrepared.
  void Draw();
  // The draw in two halves, so that the object manager can run the first
  // over a run of objects before it draws them: the light choice, the
  // shader choice and the view test of every mesh; then the draws of the
  // meshes found in view.
  void PrepareDraw();
  void DrawPrepared();
  void DrawShadow();
  void UpdateLights();
  void SetShaderValues();
  void SetBoneValues();
  void ApplyRenderState();
  // The world update marks the world and normal matrices out of date.
  void TransformChanged() override { m_bMatricesDirty = true; }
  // Brings the world transform and then the matrices up to date.
  void UpdateMatrices();
  // Mesh vertices take the local transform, which becomes the identity;
  // children keep their place in the world.
  void FixPivot();
  // 1 when some mesh box may be seen by the current camera.
  int InScreen();
  // Whether the transparency mode changed since the last call.
  bool TakeTransparencyChanged();
  // Set by the object manager while the object is in its lists.
  void SetManaged(bool on) { SetFlag(kManaged, on); }
  // The size of the object's first bytes that its draw reads, up to its
  // render settings.
  size_t GetDrawBytes() const
  {
    return size_t(reinterpret_cast<const char*>(&m_fDepthRangeFar + 1) - reinterpret_cast<const char*>(this));
  }
  // The object's place in the object manager's lists.
  cObjectEntry& GetManagerEntry() { return m_ManagerEntry; }

  // --- queries ---

  cObject3D* GetInstanceSource() const { return m_pInstanceSource; }
  // Instances that still use this object's meshes.
  unsigned int GetInstanceUsers() const { return m_iInstanceUsers; }
  const char* GetName() const { return m_sName.GetStr(); }
  unsigned int GetTextureNameCount() const { return m_iNumTextureNames; }
  // The diffuse texture path of a loaded model's material; "" beyond them.
  const char* GetTextureName(unsigned int index) const
  {
    return index < m_iNumTextureNames ? m_sTextureNames[index].GetStr() : "";
  }
  // Colour components x 255, rounded halves to even.
  int GetRed() const;
  int GetGreen() const;
  int GetBlue() const;
  int GetAlpha() const;
  const float* GetColor() const { return m_fColor; }
  const float* GetEmissive() const { return m_fEmissive; }
  // The first mesh's bounds in mesh coordinates; 0 without meshes.
  float GetSizeMaxX() const;
  float GetSizeMaxY() const;
  float GetSizeMaxZ() const;
  float GetSizeMinX() const;
  float GetSizeMinY() const;
  float GetSizeMinZ() const;
  unsigned int GetTransparency() const { return m_iTransparency; }
  unsigned int GetBlendCodes() const { return m_iBlendCodes; }
  unsigned int GetDepthReadMode() const { return m_iDepthFunc; }
  unsigned int GetCullMode() const { return m_iCullMode; }
  float GetDepthBias() const { return m_fDepthBias; }
  float GetDepthRangeNear() const { return m_fDepthRangeNear; }
  float GetDepthRangeFar() const { return m_fDepthRangeFar; }

  // --- setters (modes are clamped; colours are 0..255, not clamped) ---

  void SetPosition(float x, float y, float z);
  void SetRotation(float angleX, float angleY, float angleZ);
  void SetRotationQuat(float w, float x, float y, float z);
  void SetScale(float x, float y, float z);
  void SetColor(int red, int green, int blue, int alpha);
  void SetColorEmissive(int red, int green, int blue);
  // 0 opaque, 1 alpha blending, 2 additive, 3 the custom blend codes.
  void SetTransparency(unsigned int mode);
  // The depth function codes 0..7; 8 leaves the depth function as it is.
  void SetDepthReadMode(unsigned int mode);
  void SetDepthWrite(int on);
  void SetDepthBias(float bias);
  // 0 off, 1 back faces, 2 front faces.
  void SetCullMode(unsigned int mode);
  void SetLightMode(int on);
  void SetVisible(int on);
  void SetCastShadow(int on);
  void SetReceiveShadow(int on);
  void SetCollisionMode(int mode);
  void SetImage(cImage* image, unsigned int stage);
  void SetUVOffset(unsigned int stage, float u, float v);
  void SetUVScale(unsigned int stage, float u, float v);
  // Null gives the meshes back their generated shaders.
  void SetShader(cShader* shader);

 private:
  // Visible, with a chosen shader, and in the current camera's view.
  static bool MeshInView(cMesh& mesh);
  void SetFlag(uint32_t flag, bool on)
  {
    if (on) m_iFlags |= flag;
    else m_iFlags &= ~flag;
  }

  // What the draw reads comes first; the names of a loaded model last.
  std::vector<cMesh*> m_Meshes;
  uint32_t m_iInView = 0;  // of the first 32 meshes, from PrepareDraw
  // The world and normal matrices of the world transform, worked out again
  // only after it changed.
  Matrix4 m_matWorld;
  Matrix3 m_matWorldNormal;
  bool m_bMatricesDirty = true;
  cObjectEntry m_ManagerEntry;
  cObject3D* m_pInstanceSource = nullptr;
  float m_fColor[4] = {1, 1, 1, 1};
  float m_fEmissive[3] = {0, 0, 0};
  uint8_t m_iTransparency = 0;
  uint8_t m_iBlendCodes = 1;  // low four bits source, high four bits destination
  uint8_t m_iDepthFunc = 1;
  uint8_t m_iCullMode = 1;
  float m_fDepthBias = 0;
  float m_fDepthRangeNear = 0;
  float m_fDepthRangeFar = 1;
  CollisionTree* m_pCollisionTree = nullptr;
  unsigned int m_iInstanceUsers = 0;
  bool m_bDiscarded = false;  // deleted, kept for its instances
  unsigned int m_iNumAnimations = 0;
  Animation3D** m_pAnimations = nullptr;
  cString m_sName;
  unsigned int m_iNumTextureNames = 0;
  cString m_sTextureNames[kMaxTextureNames];
};

// --- what the bones supply to objects ---

// A copy of a skeleton whose root bones hang under the owner.
Skeleton3D* CopySkeleton(const Skeleton3D* source, cNode* owner);
void DeleteSkeleton(Skeleton3D* skeleton);
void UpdateSkeleton(Skeleton3D* skeleton, float frameTime);
void AddAnimationRef(Animation3D* animation);
// The last release frees the animation.
void ReleaseAnimation(Animation3D* animation);

// What the skinning values read of one bone, brought up to date.
struct cBonePose {
  Quaternion m_WorldRotation;
  Vector3 m_WorldPosition;
  Vector3 m_WorldScale;
  Quaternion m_OffsetRotation;
  Vector3 m_OffsetPosition;
  bool m_bHasParent = false;
  Quaternion m_ParentStored;  // the rotation last stored on the parent bone
};
// False beyond the skeleton's bones.
bool GetBonePose(Skeleton3D* skeleton, int index, cBonePose& pose);
void SetBoneStoredRotation(Skeleton3D* skeleton, int index, const Quaternion& rotation);
// Moves the skeleton and its root bones' animation tracks by the transform,
// then rebuilds the bone bounds from the skinned meshes.
void FixSkeletonPivot(Skeleton3D* skeleton, Animation3D* const* animations, unsigned int animationCount,
                      cMesh* const* meshes, unsigned int meshCount, const Vector3& position,
                      const Quaternion& rotation);

// --- the object table and the object commands ---

extern cIdTable<cObject3D> g_Objects3D;

}  // namespace TYN
