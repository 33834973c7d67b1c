// cObject3D: construction and instances, meshes and the collision tree, the
// light choice, the draw and shadow draw with the object's shader values
// and render state, the pivot fix, the on-screen test, getters and setters.
#include "scene3d/Object3D.h"

#include <algorithm>

#include "core/display/Display.h"
#include "core/base/MathCommands.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"
#include "scene3d/Collision.h"
#include "scene3d/Lights.h"
#include "scene3d/ObjectMgr.h"

namespace TYN {

// Creates and destroys the scene's objects, draws them and holds their settings. A draw runs in
// two halves: PrepareDraw gives each mesh its lights, then its shader, and marks those in view,
// and DrawPrepared makes each marked mesh's shader active, passes the object's values to it and
// draws. The values reach the shader through cRenderer's active shader, so MakeActive has to come
// first. Colour, depth and cull setters just store values for the next draw. Instances hold a
// count on their source, which keeps a discarded source alive until the last of them is destroyed.
cIdTable<cObject3D> g_Objects3D(cIdBuckets::kObjects3D);

namespace {

// Compares addresses and never reads through `light`, so it may be given a pointer to a light that
// is already deleted. The table itself keeps the place of the walk, so do not call this from
// inside another walk of g_PointLights.
bool LightExists(const cPointLight* light)
{
  for (cPointLight* l = g_PointLights.GetFirst(); l; l = g_PointLights.GetNext()) {
    if (l == light) return true;
  }
  return false;
}

// A mesh keeps the lights it was given only while they exist: a deleted
// light is dropped rather than read again by the mesh's draw.
void DropDeletedLights(cMesh& mesh)
{
  const int vertexCount = mesh.GetVertexLightCount(), pixelCount = mesh.GetPixelLightCount();
  if (vertexCount == 0 && pixelCount == 0) return;
  // Room for 8 vertex and 4 pixel lights: the loops below rely on a mesh holding no more than
  // that.
  cPointLight* vertex[8];
  cPointLight* pixel[4];
  int keptVertex = 0, keptPixel = 0;
  for (int i = 0; i < vertexCount; ++i) {
    // Kept lights close up in their old order: with three lights and the middle one deleted,
    // lights 0 and 2 become 0 and 1.
    if (LightExists(mesh.GetVertexLight(i))) vertex[keptVertex++] = mesh.GetVertexLight(i);
  }
  for (int i = 0; i < pixelCount; ++i) {
    if (LightExists(mesh.GetPixelLight(i))) pixel[keptPixel++] = mesh.GetPixelLight(i);
  }
  if (keptVertex != vertexCount || keptPixel != pixelCount)
    mesh.SetLights(keptVertex, vertex, keptPixel, pixel);
}

// Undoes the division by 255 in SetColor. Nothing is clamped, so a component set to 300 also comes
// back as 300.
int ColourByte(float value) { return Round(value * 255); }

// The six planes of the current camera carried into a node's space, all
// passed by the box.
bool BoxInView(const AABB& box, cNode& node, const Vector3 normals[6], const float distances[6])
{
  // The planes move into the node's space and not the box into the world, so the box stays aligned
  // to its axes however the node is turned. One failed plane settles the answer.
  for (int i = 0; i < 6; ++i) {
    Vector3 n;
    float d;
    PlaneToNodeSpace(node, normals[i], distances[i], n, d);
    if (!box.InPlane(n, d)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------- construction

cObject3D::cObject3D() {}

// Makes an instance that shares mesh data and animations but has its own skeleton, so it can be
// posed apart from its source. A null source leaves a plain empty object. The collision tree is
// not copied.
cObject3D::cObject3D(cObject3D* source, int mode)
{
  if (!source) return;
  m_pSkeleton = CopySkeleton(source->m_pSkeleton, this);
  if (source->m_iNumAnimations > 0) {
    m_iNumAnimations = source->m_iNumAnimations;
    // The array belongs to this object while the animations are shared. Each reference added here
    // is given back by DeleteAnimations.
    m_pAnimations = new Animation3D*[m_iNumAnimations];
    for (unsigned int i = 0; i < m_iNumAnimations; ++i) {
      m_pAnimations[i] = source->m_pAnimations[i];
      AddAnimationRef(m_pAnimations[i]);
    }
  }
  for (cMesh* mesh : source->m_Meshes) m_Meshes.push_back(new cMesh(this, mesh, cMesh::kInstance));
  for (int i = 0; i < 4; ++i) m_fColor[i] = source->m_fColor[i];
  for (int i = 0; i < 3; ++i) m_fEmissive[i] = source->m_fEmissive[i];
  m_iTransparency = source->m_iTransparency;
  m_iBlendCodes = source->m_iBlendCodes;
  m_iDepthFunc = source->m_iDepthFunc;
  m_iCullMode = source->m_iCullMode;
  m_fDepthBias = source->m_fDepthBias;
  m_fDepthRangeNear = source->m_fDepthRangeNear;
  m_fDepthRangeFar = source->m_fDepthRangeFar;
  // Being in the manager's lists is the source's state, not a setting.
  m_iFlags = source->m_iFlags & ~kManaged;
  SetLocalPosition(source->GetLocalPosition());
  SetLocalRotation(source->GetLocalRotation());
  SetLocalScale(source->GetLocalScale());
  // From here on CreateCollisionData builds no tree for this object and FixPivot leaves it alone.
  // The count raised here is lowered once, in the destructor.
  m_pInstanceSource = source;
  ++source->m_iInstanceUsers;
}

cObject3D::~cObject3D()
{
  DeleteCollisionTree(m_pCollisionTree);
  m_pCollisionTree = nullptr;
  DeleteMeshes();
  DeleteAnimations();
  DeleteSkeleton(m_pSkeleton);
  m_pSkeleton = nullptr;
  // The instance's meshes are gone: its source may go now if it was deleted.
  cObject3D* source = m_pInstanceSource;
  m_pInstanceSource = nullptr;
  // The count drops for any instance, but the source is deleted only at 0 and only if Discard was
  // called on it. With two instances the first destructor takes it from 2 to 1 and the second
  // deletes. If the source is itself an instance, its own destructor releases the next source in
  // turn.
  if (source && --source->m_iInstanceUsers == 0 && source->m_bDiscarded) delete source;
}

void cObject3D::Discard(cObject3D* object)
{
  if (!object) return;
  if (object->m_iInstanceUsers == 0) {
    delete object;
    return;
  }
  // Tells the destructor of the last instance to delete this object.
  object->m_bDiscarded = true;
  // The object leaves its parent and lets go of its children, so neither side keeps a link to it.
  // The loop asks for child 0 each time because every removal shortens the list.
  object->RemoveFromParent();
  while (cNode* child = object->GetChild(0)) child->RemoveFromParent();
}

// ------------------------------------------------------------------ meshes

void cObject3D::DeleteMeshes()
{
  // Pointers handed out by GetMesh end here. The collision tree is not touched; callers that
  // refill the object rebuild it.
  for (cMesh* mesh : m_Meshes) delete mesh;
  m_Meshes.clear();
}

void cObject3D::DeleteAnimations()
{
  // Gives back one reference per entry. The cleared pointer and count make a second call, such as
  // the destructor's, harmless.
  for (unsigned int i = 0; i < m_iNumAnimations; ++i) ReleaseAnimation(m_pAnimations[i]);
  delete[] m_pAnimations;
  m_pAnimations = nullptr;
  m_iNumAnimations = 0;
}

void cObject3D::CreateBox(float width, float height, float length)
{
  DeleteMeshes();
  cMesh* mesh = new cMesh(this);
  m_Meshes.push_back(mesh);
  mesh->CreateBox(width, height, length);
  // Comes last because it reads the finished mesh's triangles. Without kCollision it builds
  // nothing, and SetCollisionMode(1) can build the tree later.
  CreateCollisionData();
}

void cObject3D::CreatePlane(float width, float height)
{
  DeleteMeshes();
  cMesh* mesh = new cMesh(this);
  m_Meshes.push_back(mesh);
  mesh->CreatePlane(width, height);
  CreateCollisionData();
}

void cObject3D::SetMeshes(int count, cMesh* const* meshes)
{
  // The old meshes are deleted before the new list is read, so `meshes` must not hold any mesh
  // this object already owns. The pointers are copied; the array stays the caller's.
  DeleteMeshes();
  if (count <= 0 || !meshes) return;
  m_Meshes.assign(meshes, meshes + count);
  CreateCollisionData();
}

void cObject3D::CreateCollisionData()
{
  // The old tree goes before the flag is tested, so a call with collision off leaves the object
  // without a tree.
  DeleteCollisionTree(m_pCollisionTree);
  m_pCollisionTree = nullptr;
  if (!(m_iFlags & kCollision) || m_pInstanceSource) return;

  // Each mesh's list goes in front of the faces gathered so far.
  Face* head = nullptr;
  for (cMesh* mesh : m_Meshes) {
    if ((mesh->GetFlags() & cMesh::kSkinned) || !(mesh->GetFlags() & cMesh::kCollision)) continue;
    Face* tail = nullptr;
    Face* faces = mesh->GetCollisionFaces(&tail);
    if (!faces || !tail) continue;
    // For the first mesh `head` is null, which ends the list. With meshes A and B the result is
    // B's faces followed by A's.
    LinkFaces(tail, head);
    head = faces;
  }
  // Without any faces the tree stays null, and the next SetCollisionMode(1) tries again.
  if (head) m_pCollisionTree = BuildCollisionTree(head);
}

// --------------------------------------------------------- per frame, draw

void cObject3D::Update(float frameTime)
{
  if (m_pSkeleton) UpdateSkeleton(m_pSkeleton, frameTime);
}

void cObject3D::Draw()
{
  PrepareDraw();
  DrawPrepared();
}

void cObject3D::PrepareDraw()
{
  // Lights come first, so that a mesh already has this frame's lights when its shader is chosen.
  // Shaders are chosen for hidden objects too, since DrawShadow does not test kVisible but skips
  // meshes without an active shader.
  UpdateLights();
  for (cMesh* mesh : m_Meshes) mesh->ChooseShader();
  m_iInView = 0;
  if (!(m_iFlags & kVisible)) return;
  // One bit per mesh in a 32-bit word: meshes 0 and 2 in view give 1 + 4 = 5. Of 40 meshes, 0 to
  // 31 are marked here.
  const size_t marked = std::min(m_Meshes.size(), size_t(32));
  for (size_t i = 0; i < marked; ++i) {
    if (MeshInView(*m_Meshes[i])) m_iInView |= 1u << i;
  }
}

bool cObject3D::MeshInView(cMesh& mesh)
{
  return mesh.IsVisible() && mesh.GetActiveShader() && mesh.InFrustum();
}

void cObject3D::DrawPrepared()
{
  // The marks go by mesh index and by the camera of the last PrepareDraw, so neither the mesh list
  // nor the camera should change between the two halves.
  if (!(m_iFlags & kVisible)) return;
  for (size_t i = 0; i < m_Meshes.size(); ++i) {
    cMesh* mesh = m_Meshes[i];
    // Meshes past the first 32 are tested here.
    if (i < 32 ? !(m_iInView & (1u << i)) : !MeshInView(*mesh)) continue;
    // SetShaderValues writes to whichever shader is active, and meshes can differ in theirs, so
    // both calls are repeated for each mesh.
    mesh->GetActiveShader()->MakeActive();
    SetShaderValues();
    mesh->Draw();
  }
}

void cObject3D::UpdateLights()
{
  // An unlit object gets no new choice of lights: its meshes keep those they were given, less the
  // deleted ones. A lit object's lights are replaced or cleared on every call.
  if (!(m_iFlags & kLit)) {
    for (cMesh* mesh : m_Meshes) DropDeletedLights(*mesh);
    return;
  }
  if (g_PointLights.GetCount() == 0 || !(m_iFlags & kVisible)) {
    for (cMesh* mesh : m_Meshes) mesh->SetLights(0, nullptr, 0, nullptr);
    return;
  }
  // Must run before the world values below are read, or the lights would be chosen for an outdated
  // place.
  UpdateWorldTransform();
  const Vector3& position = GetWorldPosition();
  // The conjugate is the inverse only for a rotation of unit length.
  const Quaternion inverse = GetWorldRotation().Conjugate();
  const Vector3& scale = GetWorldScale();
  cMeshLights chosen;
  for (cMesh* mesh : m_Meshes) {
    if (!mesh->IsVisible()) {
      mesh->SetLights(0, nullptr, 0, nullptr);
      continue;
    }
    const AABB& b = mesh->GetBounds();
    ChooseMeshLights(position, inverse, scale, mesh->GetBoundingRadius(), Vector3(b.minx, b.miny, b.minz),
                     Vector3(b.maxx, b.maxy, b.maxz), chosen);
    mesh->SetLights(chosen.m_iVertexCount, chosen.m_pVertexLights, chosen.m_iPixelCount,
                    chosen.m_pPixelLights);
  }
}

void cObject3D::SetShaderValues()
{
  cShader* shader = cRenderer::GetActiveShader();
  if (!(m_iFlags & kVisible) || !shader) return;
  SetBoneValues();
  shader->SetDrawValue(cShader::kDrawDiffuse, m_fColor[0], m_fColor[1], m_fColor[2], m_fColor[3]);
  shader->SetDrawValue(cShader::kDrawEmissive, m_fEmissive[0], m_fEmissive[1], m_fEmissive[2], 0);
  const Vector3& p = GetWorldPosition();
  shader->SetDrawValue(cShader::kDrawObjectPos, p.x, p.y, p.z, 0);
  // Fog must not brighten additive objects.
  if ((m_iFlags & kFog) && m_iTransparency == 2) {
    // Additive drawing adds the shader's colour to the picture, so with a fog colour of 0 a fogged
    // surface fades towards adding nothing.
    shader->SetUniform4("fogColor1", 0, 0, 0, 0);
    shader->SetUniform4("fogColor2", 0, 0, 0, 0);
  }
  ApplyRenderState();
}

void cObject3D::SetBoneValues()
{
  cShader* shader = cRenderer::GetActiveShader();
  if (!(m_iFlags & kVisible) || !shader || !m_pSkeleton || m_Meshes.empty()) return;
  // SetUniformFromArray is given no length, so both arrays have their full size of 200 bones by
  // four floats. Entries past the last bone stay zero.
  float rotations[200 * 4] = {};
  float duals[200 * 4] = {};
  const int bones = std::min(GetSkeletonBoneCount(m_pSkeleton), 200);
  for (int b = 0; b < bones; ++b) {
    cBonePose pose;
    if (!GetBonePose(m_pSkeleton, b, pose)) break;
    // The offset acts first and the bone's world rotation second; the order of the product
    // matters.
    Quaternion q = pose.m_WorldRotation * pose.m_OffsetRotation;
    // Scale stretches only the offset's position. The pair passed to the shader holds a rotation
    // and a move, with no scale in it.
    Vector3 t = pose.m_WorldScale * pose.m_OffsetPosition;
    t.RotateByQuaternion(pose.m_WorldRotation);
    t = pose.m_WorldPosition + t;
    // Neighbouring bones blend along the short arc.
    if (pose.m_bHasParent && q.Dot(pose.m_ParentStored) < 0) q.Set(-q.w, -q.x, -q.y, -q.z);
    // Stored after the sign was settled, because child bones compare with this value. A parent
    // with a lower index has already stored this call's rotation when its child is reached.
    SetBoneStoredRotation(m_pSkeleton, b, q);
    float* r = rotations + 4 * b;
    r[0] = q.x;
    r[1] = q.y;
    r[2] = q.z;
    r[3] = q.w;
    float* d = duals + 4 * b;
    // The dual part is half the product of the move, as a quaternion with w = 0, and q. With no
    // rotation (q.w = 1) and t = (2, 0, 0) it is (1, 0, 0, 0). It must use q after any change of
    // sign, or the two halves would not match.
    d[0] = 0.5f * (t.x * q.w + t.y * q.z - t.z * q.y);
    d[1] = 0.5f * (t.y * q.w + t.z * q.x - t.x * q.z);
    d[2] = 0.5f * (t.x * q.y - t.y * q.x + t.z * q.w);
    d[3] = -0.5f * (t.x * q.x + t.y * q.y + t.z * q.z);
  }
  shader->SetUniformFromArray("tyn_bonequats1", rotations);
  shader->SetUniformFromArray("tyn_bonequats2", duals);
}

void cObject3D::ApplyRenderState()
{
  if (m_iTransparency == 1 || m_iTransparency == 2) {
    PlatformSetTransparencyMode(m_iTransparency);
  } else if (m_iTransparency == 3) {
    cRenderer::SetBlendEnabled(1);
    // Codes of 0x41 give source 1 and destination 4; the default of 1 gives source 1 and
    // destination 0.
    cRenderer::SetBlendFunc(m_iBlendCodes & 0xF, m_iBlendCodes >> 4);
  } else {
    PlatformSetTransparencyMode(0);
  }
  cRenderer::SetDepthTest(1);
  if (m_iDepthFunc != 8) cRenderer::SetDepthFunc(m_iDepthFunc);
  cRenderer::SetDepthWrite((m_iFlags & kDepthWrite) ? 1 : 0);
  cRenderer::SetCullMode(m_iCullMode);
  cRenderer::SetDepthBias(m_fDepthBias);
  // Clamped on the way out, so the getters still return the values as stored.
  cRenderer::SetDepthRange(std::max(0.0f, std::min(m_fDepthRangeNear, 1.0f)),
                           std::max(0.0f, std::min(m_fDepthRangeFar, 1.0f)));

  // The render state above is set even when no shader is active; only the matrices need one.
  cShader* shader = cRenderer::GetActiveShader();
  if (!shader) return;
  UpdateMatrices();
  shader->SetWorldMatrix(m_matWorld);
  shader->SetWorldNormalMatrix(m_matWorldNormal);
}

void cObject3D::UpdateMatrices()
{
  // Has to come before the flag is tested: the update may call TransformChanged, which is what
  // sets the flag.
  UpdateWorldTransform();
  if (!m_bMatricesDirty) return;
  const Quaternion& rotation = GetWorldRotation();
  const Vector3& scale = GetWorldScale();
  m_matWorld.MakeWorld(rotation, GetWorldPosition(), scale);
  // Normals take the reciprocal scale to stay at right angles to a stretched surface: a scale of
  // (2, 1, 1) gives (0.5, 1, 1). Abs drops the sign, so -2 also gives 0.5.
  m_matWorldNormal.FromQuaternionScale(rotation,
                                       Vector3(Abs(1 / scale.x), Abs(1 / scale.y), Abs(1 / scale.z)));
  m_bMatricesDirty = false;
}

void cObject3D::DrawShadow()
{
  if (!(m_iFlags & kCastShadow)) return;
  const int alphaTest = (m_iFlags & kAlphaTest) ? 1 : 0;
  for (cMesh* mesh : m_Meshes) {
    if (!mesh->GetActiveShader() || !mesh->InShadowFrustum()) continue;
    const bool skinned = mesh->HasValidBones() != 0;
    // A bone count of 0 asks for the shadow shader of unskinned meshes.
    cShader* shader = cShader::GetShadowShader(skinned ? GetSkeletonBoneCount(m_pSkeleton) : 0, alphaTest);
    if (!shader) continue;
    if (!shader->IsActive()) shader->MakeActive();
    if (skinned) {
      // Bone values already include the bones' world placement, so a skinned mesh gets no world
      // matrix.
      SetBoneValues();
    } else {
      UpdateMatrices();
      shader->SetWorldMatrix(m_matWorld);
    }
    mesh->DrawShadow();
  }
}

// ------------------------------------------------------ pivot and screen

void cObject3D::FixPivot()
{
  // An instance draws its source's vertices, which it must not move: it
  // keeps its transform.
  if (m_pInstanceSource) return;
  // Copies, since the local transform is reset below while these values are still the ones to
  // apply.
  const Vector3 p = GetLocalPosition();
  const Quaternion r = GetLocalRotation();
  const Vector3 s = GetLocalScale();
  for (cMesh* mesh : m_Meshes) {
    // Scale, rotate, then move, the order in which a transform acts. With scale 2, no rotation and
    // position (5, 0, 0), the vertex (1, 0, 0) goes to (7, 0, 0); moving first would give (12, 0,
    // 0).
    mesh->ScaleVertices(s.x, s.y, s.z, false);
    mesh->RotateVertices(r, false);
    mesh->TranslateVertices(p.x, p.y, p.z, true);
  }
  if (m_pSkeleton) {
    // Follows the mesh changes because the bone bounds are rebuilt from the skinned meshes'
    // vertices.
    FixSkeletonPivot(m_pSkeleton, m_pAnimations, m_iNumAnimations, m_Meshes.data(),
                     (unsigned int)m_Meshes.size(), p, r);
  }
  // Needs the transform that is still set; after the reset below there would be nothing left to
  // hand to the children.
  ApplyTransformToChildren();
  SetLocalPosition(0, 0, 0);
  SetLocalRotation(1, 0, 0, 0);
  SetLocalScale(1, 1, 1);
  CreateCollisionData();
}

// Tests boxes only, not kVisible, so a hidden object can still give 1. Without a camera the answer
// is 0.
int cObject3D::InScreen()
{
  cCamera* camera = GetCurrentCamera();
  if (!camera) return 0;
  Vector3 normals[6];
  float distances[6];
  for (unsigned int i = 0; i < 6; ++i) camera->GetFrustumPlane(i, normals[i], distances[i]);

  bool skinned = false;
  for (cMesh* mesh : m_Meshes) {
    if (mesh->GetFlags() & cMesh::kSkinned) {
      skinned = true;
      continue;
    }
    if (BoxInView(mesh->GetBounds(), *this, normals, distances)) return 1;
  }
  if (skinned) {
    // Skinned vertices follow the bones, so the bones' boxes are tested, each in its own bone's
    // space. This runs once, however many skinned meshes there are.
    const int bones = GetSkeletonBoneCount(m_pSkeleton);
    for (int b = 0; b < bones; ++b) {
      AABB box;
      cNode* bone = GetSkeletonBone(m_pSkeleton, b, box);
      if (bone && BoxInView(box, *bone, normals, distances)) return 1;
    }
  }
  return 0;
}

bool cObject3D::TakeTransparencyChanged()
{
  // Reading clears the flag, so a second caller would miss the change.
  const bool changed = (m_iFlags & kTransparencyChanged) != 0;
  m_iFlags &= ~kTransparencyChanged;
  return changed;
}

// ---------------------------------------------------------------- queries

int cObject3D::GetRed() const { return ColourByte(m_fColor[0]); }
int cObject3D::GetGreen() const { return ColourByte(m_fColor[1]); }
int cObject3D::GetBlue() const { return ColourByte(m_fColor[2]); }
int cObject3D::GetAlpha() const { return ColourByte(m_fColor[3]); }

namespace {

// The largest (or, with `smallest`, the smallest) value of one box field over
// the meshes; 0 without meshes.
float Extent(const std::vector<cMesh*>& meshes, float AABB::*field, bool smallest)
{
  if (meshes.empty()) return 0;
  // Starts from a real mesh and not from 0: smallest values of 3 and 5 give 3, where a start at 0
  // would give 0.
  float value = meshes[0]->GetBounds().*field;
  for (const cMesh* mesh : meshes) {
    const float v = mesh->GetBounds().*field;
    value = smallest ? std::min(value, v) : std::max(value, v);
  }
  return value;
}

}  // namespace

// These six work on the meshes' own boxes; the object's position, rotation and scale do not enter.
float cObject3D::GetSizeMaxX() const { return Extent(m_Meshes, &AABB::maxx, false); }
float cObject3D::GetSizeMaxY() const { return Extent(m_Meshes, &AABB::maxy, false); }
float cObject3D::GetSizeMaxZ() const { return Extent(m_Meshes, &AABB::maxz, false); }
float cObject3D::GetSizeMinX() const { return Extent(m_Meshes, &AABB::minx, true); }
float cObject3D::GetSizeMinY() const { return Extent(m_Meshes, &AABB::miny, true); }
float cObject3D::GetSizeMinZ() const { return Extent(m_Meshes, &AABB::minz, true); }

// ---------------------------------------------------------------- setters

void cObject3D::SetPosition(float x, float y, float z) { SetLocalPosition(x, y, z); }
void cObject3D::SetRotation(float angleX, float angleY, float angleZ)
{
  SetLocalRotationEuler(angleX, angleY, angleZ);
}
void cObject3D::SetRotationQuat(float w, float x, float y, float z) { SetLocalRotation(w, x, y, z); }
void cObject3D::SetScale(float x, float y, float z) { SetLocalScale(x, y, z); }

void cObject3D::SetColor(int red, int green, int blue, int alpha)
{
  m_fColor[0] = red / 255.0f;
  m_fColor[1] = green / 255.0f;
  m_fColor[2] = blue / 255.0f;
  m_fColor[3] = alpha / 255.0f;
}

void cObject3D::SetColorEmissive(int red, int green, int blue)
{
  m_fEmissive[0] = red / 255.0f;
  m_fEmissive[1] = green / 255.0f;
  m_fEmissive[2] = blue / 255.0f;
}

void cObject3D::SetTransparency(unsigned int mode)
{
  mode = std::min(mode, 3u);
  // Compared before the new mode is stored, so setting the same mode again raises no flag. The
  // clamp comes earlier still, so going from 3 to 7 is no change.
  if (mode != m_iTransparency) {
    m_iFlags |= kTransparencyChanged;
    cObjectMgr::NoteTransparencyChange();
  }
  m_iTransparency = (uint8_t)mode;
  // Runs even when the mode stays the same and overrides an earlier SetDepthWrite. To write depth
  // with a blended object, call SetDepthWrite after this.
  SetFlag(kDepthWrite, mode == 0);
}

void cObject3D::SetDepthReadMode(unsigned int mode) { m_iDepthFunc = (uint8_t)std::min(mode, 8u); }
void cObject3D::SetDepthWrite(int on) { SetFlag(kDepthWrite, on != 0); }
void cObject3D::SetDepthBias(float bias) { m_fDepthBias = bias; }
void cObject3D::SetCullMode(unsigned int mode) { m_iCullMode = (uint8_t)std::min(mode, 2u); }
void cObject3D::SetLightMode(int on) { SetFlag(kLit, on != 0); }
void cObject3D::SetVisible(int on) { SetFlag(kVisible, on != 0); }
void cObject3D::SetCastShadow(int on) { SetFlag(kCastShadow, on != 0); }
void cObject3D::SetReceiveShadow(int on) { SetFlag(kReceiveShadow, on != 0); }

void cObject3D::SetCollisionMode(int mode)
{
  if (mode == 0) {
    // The tree is kept, so turning collision on again can use it without a rebuild.
    m_iFlags &= ~kCollision;
    return;
  }
  if (mode != 1) return;
  m_iFlags |= kCollision;
  if (cObject3D* source = m_pInstanceSource) {
    if (source->m_pCollisionTree) return;
    const bool had = (source->m_iFlags & kCollision) != 0;
    // CreateCollisionData builds nothing without this flag, so it is lent to the source for the
    // call and taken back if it was off. The tree stays with the source, where its instances find
    // it.
    source->m_iFlags |= kCollision;
    source->CreateCollisionData();
    if (!had) source->m_iFlags &= ~kCollision;
  } else if (!m_pCollisionTree) {
    CreateCollisionData();
  }
}

void cObject3D::SetImage(cImage* image, unsigned int stage)
{
  // Goes to the meshes present now. The object keeps no record of it, so a mesh added later does
  // not receive it; the UV and shader setters below work the same way.
  for (cMesh* mesh : m_Meshes) mesh->SetImage(image, stage);
}

void cObject3D::SetUVOffset(unsigned int stage, float u, float v)
{
  for (cMesh* mesh : m_Meshes) mesh->SetUVOffset(stage, u, v);
}

void cObject3D::SetUVScale(unsigned int stage, float u, float v)
{
  for (cMesh* mesh : m_Meshes) mesh->SetUVScale(stage, u, v);
}

void cObject3D::SetShader(cShader* shader)
{
  for (cMesh* mesh : m_Meshes) mesh->SetShader(shader);
}

}  // namespace TYN
