// Drawing a mesh: the choice of its shader (generated from its features, or
// the object's own, with the lighting variant for its lights), the mapping
// of its attributes to the shader's with substitutes for what it lacks, the
// per-draw uniforms, the frustum tests, and the draw of its buffers.
#include "scene3d/Mesh.h"

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/MeshShaderGen.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char* const kInvalidShader = "Invalid shader was removed and replaced with a system generated one";

// The shown "no vertices" warning comes once per process.
bool g_bWarnedNoVertices = false;

const void* BufferOffset(uint32_t offset) { return reinterpret_cast<const void*>(uintptr_t(offset)); }

// Whether a depth-pass draw feeds the attribute: the position and bone data
// always, the uv only when the shadow is alpha-tested.
bool DepthPassAttrib(const char* name, bool withUV)
{
  return std::strcmp(name, "position") == 0 || std::strcmp(name, "boneindices") == 0 ||
         std::strcmp(name, "boneweights") == 0 || (withUV && std::strcmp(name, "uv") == 0);
}

// The six camera planes carried into a node's space, each tested on a box.
bool BoxInPlanes(const AABB& box, TYN::cNode& node, const Vector3 normals[6], const float distances[6])
{
  for (int i = 0; i < 6; ++i) {
    Vector3 n;
    float d;
    TYN::PlaneToNodeSpace(node, normals[i], distances[i], n, d);
    if (!box.InPlane(n, d)) return false;
  }
  return true;
}

// A light's position with the square of its reach, and its colour, from
// the slot of its position; its colour's slot follows after as many slots
// as there are lights of its kind.
void SetLightValues(cShader& shader, int positionSlot, const cPointLight& light)
{
  const int lights = positionSlot < cShader::kDrawPSLightPos ? 8 : 4;
  shader.SetDrawValue(positionSlot, light.m_fX, light.m_fY, light.m_fZ, light.m_fRadius * light.m_fRadius);
  shader.SetDrawValue(positionSlot + lights, light.m_fRed, light.m_fGreen, light.m_fBlue, 1);
}

// Whether the sphere about the node's origin that holds every vertex of
// radius `radius` (scaled by the node's largest scale) lies wholly inside
// the six planes: the vertices are then inside, and so is some part of
// their box. Spares the box test of the planes carried into the node.
bool SphereInsidePlanes(TYN::cNode& node, float radius, const Vector3 normals[6], const float distances[6])
{
  const Vector3& s = node.GetWorldScale();
  const float reach = radius * std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
  const Vector3& p = node.GetWorldPosition();
  for (int i = 0; i < 6; ++i) {
    if (!(normals[i].Dot(p) + distances[i] > reach * normals[i].Length())) return false;
  }
  return true;
}

// Whether an attribute lies inside the buffers' layout: one whose data was
// refused since they were built would be read past each vertex.
bool InLayout(const cVertexAttrib& a, uint32_t stride)
{
  const uint32_t bytes = a.m_iType == cVertexAttrib::kFloat ? 4u * a.m_iComponents : 4u;
  return a.m_iOffset != 0xFF && a.m_iOffset + bytes <= stride;
}

}  // namespace

// ----------------------------------------------------------- shader choice

void cMesh::ChooseShader()
{
  if (m_pBaseShader && (m_pBaseShader->GetFlags() & cShader::kNotGenerated) && !m_pBaseShader->IsValid()) {
    TYN::ReportWarning(cString(kInvalidShader));
    m_pBaseShader->Release();
    m_pBaseShader = nullptr;
  }

  if (!m_pBaseShader || !(m_pBaseShader->GetFlags() & cShader::kNotGenerated)) {
    cMeshFeatures features;
    GetFeatures(features);
    const int key = cShader::GetMeshKey(features);
    if (!m_pBaseShader || m_pBaseShader->GetKey() != key) {
      cShader* generated = cShader::GetMeshShader(features);
      if (generated && generated != m_pBaseShader) {
        if (m_pBaseShader) m_pBaseShader->Release();
        generated->AddRef();
        m_pBaseShader = generated;
      }
    }
  }
  if (!m_pBaseShader) return;

  if (m_pBaseShader->IsTemplate()) {
    const int sunOn = TYN::GetSunActive();
    const int shadows = OwnerHas(TYN::cMeshOwner::kLit) && OwnerHas(TYN::cMeshOwner::kReceiveShadow) ? 1 : 0;
    const int key = cShader::GetLightingKey(sunOn, m_iNumVSLights, m_iNumPSLights, shadows);
    if (m_pActiveShader && m_pActiveShader->GetKey() == key && m_pActiveShader->GetBase() == m_pBaseShader) {
      return;
    }
    const int normalMap = m_pImages[2] && (m_iFlags & kNormalMap) ? 1 : 0;
    cShader* variant =
        cShader::GetLightingVariant(m_pBaseShader, sunOn, m_iNumVSLights, m_iNumPSLights, shadows, normalMap);
    if (!variant) {
      if (m_pBaseShader->GetFlags() & cShader::kNotGenerated) {
        TYN::ReportWarning(cString(kInvalidShader));
        m_pBaseShader->SetValid(false);
        m_pBaseShader->Release();
        m_pBaseShader = nullptr;
      }
      return;
    }
    if (variant == m_pActiveShader) return;
    if (m_pActiveShader) m_pActiveShader->Release();
    variant->AddRef();
    m_pActiveShader = variant;
    BindShaderAttributes(variant);
    return;
  }

  if (m_pActiveShader == m_pBaseShader) return;
  if (m_pActiveShader) m_pActiveShader->Release();
  m_pBaseShader->AddRef();
  m_pActiveShader = m_pBaseShader;
  BindShaderAttributes(m_pBaseShader);
}

void cMesh::BindShaderAttributes(cShader* shader)
{
  if (!shader || m_pSharedSource) return;
  m_iNumBindings = -1;
  for (cVertexAttrib* a : m_Attribs) a->m_iShaderLoc = (int8_t)shader->GetAttribLocation(a->m_sName.GetStr());
  ClearSubstitutes();

  // Substitutes feed as many vertices as the buffers that are drawn hold.
  uint32_t vertices = m_iNumVertices;
  for (const cChunk& c : m_Chunks) vertices = c.m_iVertexCount > vertices ? c.m_iVertexCount : vertices;
  for (cShaderAttrib* s = shader->GetFirstAttrib(); s; s = shader->GetNextAttrib()) {
    if (s->m_iLocation < 0) continue;
    bool provided = false;
    for (const cVertexAttrib* a : m_Attribs) provided = provided || a->m_iShaderLoc == s->m_iLocation;
    if (provided) continue;
    cString warning;
    warning.Format(
        "Shader \"%s\" requires vertex attributes that object %d does not provide, this shader may fail to "
        "display the object",
        shader->GetName(), m_pOwner ? (int)m_pOwner->GetID() : 0);
    TYN::ReportWarning(warning);
    cSubstitute* substitute = new cSubstitute();
    substitute->m_iShaderLoc = (int8_t)s->m_iLocation;
    substitute->m_sName.SetStr(s->m_sName.GetStr());
    substitute->m_Data.resize(size_t(vertices) * 4);
    for (size_t i = 0; i < substitute->m_Data.size(); ++i) substitute->m_Data[i] = (unsigned char)(i & 1);
    substitute->m_pNext = m_pSubstitutes;
    m_pSubstitutes = substitute;
  }
}

// --------------------------------------------------------- frustum tests

int cMesh::InFrustum()
{
  TYN::cCamera* camera = TYN::GetCurrentCamera();
  if (!m_pOwner || !camera) return 0;
  Vector3 normals[6];
  float distances[6];
  for (unsigned int i = 0; i < 6; ++i) camera->GetFrustumPlane(i, normals[i], distances[i]);

  if (!HasValidBones()) {
    if (SphereInsidePlanes(*m_pOwner, m_fRadius, normals, distances)) return 1;
    return BoxInPlanes(m_Bounds, *m_pOwner, normals, distances) ? 1 : 0;
  }

  Skeleton3D* skeleton = m_pOwner->GetSkeleton();
  const int bones = TYN::GetSkeletonBoneCount(skeleton);
  for (int b = 0; b < bones; ++b) {
    AABB box;
    TYN::cNode* bone = TYN::GetSkeletonBone(skeleton, b, box);
    if (bone && BoxInPlanes(box, *bone, normals, distances)) return 1;
  }
  return 0;
}

int cMesh::InShadowFrustum()
{
  if (!m_pOwner) return 0;
  if (DataMesh()->m_iNumVertices < 20) return 1;
  auto inClip = [](const AABB& box, TYN::cNode& node) {
    Matrix4 m;
    m.MakeWorld(node.GetWorldRotation(), node.GetWorldPosition(), node.GetWorldScale());
    m.Multiply(cShader::GetShadowProjMatrix());
    return box.InClipVolume(m) != 0;
  };
  if (!HasValidBones()) return inClip(m_Bounds, *m_pOwner) ? 1 : 0;

  Skeleton3D* skeleton = m_pOwner->GetSkeleton();
  const int bones = TYN::GetSkeletonBoneCount(skeleton);
  for (int b = 0; b < bones; ++b) {
    AABB box;
    TYN::cNode* bone = TYN::GetSkeletonBone(skeleton, b, box);
    if (bone && inClip(box, *bone)) return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ draws

void cMesh::Draw()
{
  if (!OwnerHas(TYN::cMeshOwner::kVisible) || !(m_iFlags & kVisible)) return;
  cShader* shader = cRenderer::GetActiveShader();
  if (!shader) return;

  // Stages 4 to 7 belong to the shadow maps while the owner receives
  // shadows from them.
  unsigned int stages = 8;
  const int shadowMode = TYN::GetShadowMappingMode();
  if (OwnerHas(TYN::cMeshOwner::kLit) && OwnerHas(TYN::cMeshOwner::kReceiveShadow) && shadowMode > 0) {
    stages = shadowMode == 3 ? 4 : 7;
  }
  for (unsigned int i = 0; i < stages; ++i) shader->SetImageStage(m_pImages[i], i, true);
  for (unsigned int i = 0; i < 8; ++i) {
    shader->SetUVBounds(i, m_fUVOffsetU[i], m_fUVOffsetV[i], m_fUVScaleU[i], m_fUVScaleV[i]);
  }
  if (m_pImages[2] && (m_iFlags & kNormalMap)) {
    shader->SetUniform4("tyn_NormalScale", m_fNormalScaleU, m_fNormalScaleV, 0, 0);
  }

  for (int i = 0; i < m_iNumVSLights; ++i)
    SetLightValues(*shader, cShader::kDrawVSLightPos + i, *m_pVSLights[i]);
  for (int i = 0; i < m_iNumPSLights; ++i)
    SetLightValues(*shader, cShader::kDrawPSLightPos + i, *m_pPSLights[i]);

  TYN::RestoreScissor();
  DrawBuffers(false, false);
}

void cMesh::DrawShadow()
{
  cShader* shader = cRenderer::GetActiveShader();
  const bool alphaTest = OwnerHas(TYN::cMeshOwner::kAlphaTest);
  if (alphaTest && shader) {
    shader->SetImageStage(m_pImages[0], 0, true);
    shader->SetUVBounds(0, m_fUVOffsetU[0], m_fUVOffsetV[0], m_fUVScaleU[0], m_fUVScaleV[0]);
  }
  DrawBuffers(true, alphaTest);
}

bool cMesh::KeepBindings()
{
  if (m_iNumBindings >= 0) return m_iNumBindings <= kMaxBindings;
  m_iNumBindings = 0;
  for (const cVertexAttrib* a : m_Attribs) {
    if (a->m_iShaderLoc < 0 || !InLayout(*a, m_iStride)) continue;
    if (m_iNumBindings == kMaxBindings) {
      m_iNumBindings = kMaxBindings + 1;
      return false;
    }
    m_Bindings[m_iNumBindings++] = cBinding{a->m_iShaderLoc, a->m_iComponents, a->m_iType,
                                            (uint8_t)(a->m_iNormalise != 0), a->m_iOffset};
  }
  return true;
}

void cMesh::SetAttribPointer(cShader& shader, int location, int type, int components, bool normalise,
                             uint32_t offset) const
{
  if (type == cVertexAttrib::kUByte) {
    shader.SetAttribUByte(location, components, (int)DataMesh()->m_iStride, normalise, BufferOffset(offset));
  } else {
    shader.SetAttribFloat(location, components, (int)DataMesh()->m_iStride, BufferOffset(offset));
  }
}

void cMesh::DrawBuffers(bool depthPass, bool withUV)
{
  cShader* shader = cRenderer::GetActiveShader();
  const cMesh* d = DataMesh();
  if (d->m_Chunks.empty() || !d->m_bHaveBuffers) {
    if (!g_bWarnedNoVertices) {
      g_bWarnedNoVertices = true;
      TYN::ReportWarning(cString("Tried to draw a mesh that has no vertices"));
    }
    return;
  }
  if (!shader) return;
  const bool shared = m_pSharedSource != nullptr;

  // The main pass of a mesh with data of its own feeds the pointers it kept.
  const bool kept = !shared && !depthPass && KeepBindings();

  for (size_t chunk = 0; chunk < d->m_Chunks.size(); ++chunk) {
    const cChunk& c = d->m_Chunks[chunk];
    cRenderer::BindVertexBuffer(c.m_iVertexBuffer);
    if (kept) {
      for (int i = 0; i < m_iNumBindings; ++i) {
        const cBinding& b = m_Bindings[i];
        SetAttribPointer(*shader, b.m_iLocation, b.m_iType, b.m_iComponents, b.m_iNormalise != 0,
                         b.m_iOffset);
      }
    } else {
      for (const cVertexAttrib* a : d->m_Attribs) {
        const char* name = a->m_sName.GetStr();
        int location = shared ? shader->GetAttribLocation(name) : a->m_iShaderLoc;
        if (depthPass) location = DepthPassAttrib(name, withUV) ? shader->GetAttribLocation(name) : -1;
        if (location < 0 || !InLayout(*a, d->m_iStride)) continue;
        SetAttribPointer(*shader, location, a->m_iType, a->m_iComponents, a->m_iNormalise != 0, a->m_iOffset);
      }
    }

    if (!depthPass && chunk == 0 && d->m_pSubstitutes) {
      cRenderer::BindVertexBuffer(0);
      for (const cSubstitute* s = d->m_pSubstitutes; s; s = s->m_pNext) {
        const int location = shared ? shader->GetAttribLocation(s->m_sName.GetStr()) : s->m_iShaderLoc;
        if (location >= 0) shader->SetAttribUByte(location, 4, 0, false, s->m_Data.data());
      }
    }

    if (c.m_iIndexBuffer) {
      cRenderer::BindIndexBuffer(c.m_iIndexBuffer);
      // The width is the one of the buffer drawn: the data mesh's.
      if (d->m_iFlags & kIndices32)
        shader->DrawIndicesInt((int)c.m_iIndexCount, nullptr, cShader::kTriangles);
      else shader->DrawIndices((int)c.m_iIndexCount, nullptr, cShader::kTriangles);
    } else {
      cRenderer::BindIndexBuffer(0);
      shader->DrawTriangles(0, (int)c.m_iVertexCount);
    }
  }
}
