// 3D particle emitters: emission into the ring, ageing with forces and
// keyframes, and the camera-facing quads of the live particles.
#include "scene3d/Particles3D.h"

#include <algorithm>
#include <cmath>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "core/base/Keyframes.h"
#include "core/base/MathCommands.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"

namespace TYN {
cIdTable<c3DParticles> g_Particles3D(cIdBuckets::kParticles3D);
}  // namespace TYN

namespace {

// A random value from 0 to 1.
float Random01() { return TYN::Random() / 65535.0f; }

// The key's four channels are packed the way SetColor packs them, so keyed and directly set
// colours share one format.
uint32_t Pack(const c3DParticles::cColorKey& k)
{
  return TYN::PackColorLimited(k.m_iRed, k.m_iGreen, k.m_iBlue, k.m_iAlpha);
}

}  // namespace

void c3DParticle::SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha)
{
  m_iColor = TYN::PackColorLimited(red, green, blue, alpha);
}

c3DParticles::c3DParticles(uint32_t capacity) : m_Particles(capacity) {}

c3DParticles::~c3DParticles() {}

// ------------------------------------------------------------------ update

void c3DParticles::Update(float dt)
{
  // Written as !(dt > 0), the test also turns away a NaN time step, which dt <= 0 would let
  // through.
  if (!(m_iFlags & kActive) || !(dt > 0)) return;

  // The accumulator carries the fraction of a particle between updates: at 10 per second, a step
  // of 0.25 adds 2.5, two particles go out and 0.5 stays.
  if (m_iMaxCount < 0 || m_iEmitted < m_iMaxCount) m_fAccumulator += m_fFrequency * dt;
  // Emit writes to a slot without a check, so an emitter of no slots must not reach it. Each call
  // takes 1 off the accumulator, which ends the loop.
  if (!m_Particles.empty()) {
    while (m_fAccumulator >= 1) Emit();
  }

  // Rebuilt by Age on each active update, so it also counts a particle that dies in this one. An
  // inactive emitter returns above and keeps the old value, and Draw goes on showing its particles
  // where they stopped.
  m_bAnyAlive = 0;
  for (c3DParticle& p : m_Particles) {
    if (p.m_bAlive) Age(p, dt);
  }
}

void c3DParticles::Emit()
{
  c3DParticle& p = m_Particles[m_iNextSlot];
  const float lo[3] = {m_StartMin.x, m_StartMin.y, m_StartMin.z};
  const float hi[3] = {m_StartMax.x, m_StartMax.y, m_StartMax.z};
  float offset[3];
  for (int axis = 0; axis < 3; ++axis) {
    // An axis whose bounds are equal or reversed takes the lower bound and uses up no random
    // number. From -1 to 3, a random 0.5 gives 1.
    offset[axis] = lo[axis] < hi[axis] ? lo[axis] + (hi[axis] - lo[axis]) * Random01() : lo[axis];
  }
  p.m_Position = m_Position + Vector3(offset[0], offset[1], offset[2]);

  Vector3 v = m_Direction;
  if (m_fSpread1 > 0 || m_fSpread2 > 0) {
    Quaternion q;
    q.LookAt(m_Direction.x, m_Direction.y, m_Direction.z, m_fRoll);
    // The random value is centred on zero, so a spread of 90 turns by -45 to 45 degrees.
    const float a1 = m_fSpread1 * (Random01() - 0.5f);
    const float a2 = m_fSpread2 * (Random01() - 0.5f);
    const float length = m_Direction.Length();
    // The turned vector is built around +Z and then rotated by q. Its sines and cosines square to
    // a sum of 1, so it keeps the length of m_Direction.
    v.Set(length * TYN::Sin(a1) * TYN::Cos(a2), length * TYN::Sin(a2), length * TYN::Cos(a1) * TYN::Cos(a2));
    v.RotateByQuaternion(q);
  }
  // The speeds are factors on the direction's length: a direction of length 2 with speeds 1 to 3
  // and a random 0.5 leaves at 4.
  if (m_fMinSpeed != 1 || m_fMaxSpeed != 1) v *= m_fMinSpeed + (m_fMaxSpeed - m_fMinSpeed) * Random01();
  p.m_Velocity = v;
  p.m_fAge = 0;
  const cColorKey* colour = TYN::FirstKey(m_ColorKeys, &cColorKey::m_fTime);
  p.m_iColor = colour ? Pack(*colour) : 0xFFFFFFFF;
  const cSizeKey* size = TYN::FirstKey(m_SizeKeys, &cSizeKey::m_fTime);
  p.m_fSize = size ? size->m_fSize : 1;
  p.m_bAlive = 1;
  if (++m_iNextSlot >= m_Particles.size()) m_iNextSlot = 0;
  ++m_iEmitted;
  m_fAccumulator -= 1;
}

void c3DParticles::Age(c3DParticle& p, float dt)
{
  m_bAnyAlive = 1;
  p.m_fAge += dt;
  // A particle past its life still moves this frame, and is drawn no more.
  if (p.m_fAge > m_fLife) p.m_bAlive = 0;
  const float age = p.m_fAge;
  for (const cForce& f : m_Forces) {
    // The upper age is excluded, so of two forces timed 0 to 1 and 1 to 2 only the second acts at
    // age 1. The velocity changes before the position does, so a force already moves the particle
    // in this step.
    if (f.m_fFromAge <= age && age < f.m_fToAge) p.m_Velocity += f.m_Force * dt;
  }

  const cColorKey *c1, *c2;
  TYN::KeysAround(m_ColorKeys, &cColorKey::m_fTime, age, c1, c2);
  // Without kInterpolate the colour jumps from key to key. The blend needs two keys at different
  // times, or it would divide by zero; failing that, the particle keeps the colour it has.
  if (c1 && !(m_iFlags & kInterpolate)) {
    p.m_iColor = Pack(*c1);
  } else if (c1 && c2 && c2->m_fTime - c1->m_fTime > 0) {
    const float w = (age - c1->m_fTime) / (c2->m_fTime - c1->m_fTime);
    auto mix = [w](uint8_t a, uint8_t b) { return (unsigned int)std::floor(a * (1 - w) + b * w); };
    p.SetColor(mix(c1->m_iRed, c2->m_iRed), mix(c1->m_iGreen, c2->m_iGreen), mix(c1->m_iBlue, c2->m_iBlue),
               mix(c1->m_iAlpha, c2->m_iAlpha));
  }

  const cSizeKey *s1, *s2;
  TYN::KeysAround(m_SizeKeys, &cSizeKey::m_fTime, age, s1, s2);
  // Size is blended whether or not kInterpolate is set: from 1 at time 0 to 3 at time 2, age 0.5
  // gives 1.5.
  if (s1 && s2 && s2->m_fTime - s1->m_fTime > 0) {
    p.m_fSize = s1->m_fSize + (s2->m_fSize - s1->m_fSize) * (age - s1->m_fTime) / (s2->m_fTime - s1->m_fTime);
  }

  p.m_Position += p.m_Velocity * dt;
}

// -------------------------------------------------------------------- draw

void c3DParticles::GrowBuffers()
{
  const uint32_t capacity = GetCapacity();
  m_QuadPositions.assign(size_t(capacity) * 12, 0);
  m_QuadColors.assign(size_t(capacity) * 4, 0);
  m_QuadUVs.assign(size_t(capacity) * 8, 0);
  // 16-bit indices address the vertices of kMax16BitParticles quads; an
  // emitter with more slots takes 32-bit indices.
  const bool wide = capacity > kMax16BitParticles;
  // One of the two index lists is left empty, and Draw tells by that which width to use. At
  // kMax16BitParticles the highest index is 4 * 16384 - 1 = 65535, the last that fits 16 bits.
  m_Indices16.clear();
  m_Indices32.clear();
  if (wide) m_Indices32.resize(size_t(capacity) * 6);
  else m_Indices16.resize(size_t(capacity) * 6);
  for (uint32_t k = 0; k < capacity; ++k) {
    const uint32_t first = 4 * k;
    // Two triangles share the edge between the second and third corners; quad 1 gets 4, 5, 6, 6,
    // 5, 7. Draw packs its quads from the front, so these indices stay right however many are
    // live.
    const uint32_t quad[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
    for (int i = 0; i < 6; ++i) {
      if (wide) m_Indices32[6 * size_t(k) + i] = quad[i];
      else m_Indices16[6 * size_t(k) + i] = (uint16_t)quad[i];
    }
  }
  m_iAllocated = capacity;
}

void c3DParticles::Draw()
{
  if (!(m_iFlags & kVisible) || !m_bAnyAlive) return;
  // A deleted (or replaced) image is dropped: the quads go untextured.
  if (m_iImageID && m_pImage && TYN::GetImagePtr(m_iImageID) != m_pImage) {
    m_iImageID = 0;
    m_pImage = nullptr;
  }
  if (GetCapacity() > m_iAllocated) GrowBuffers();

  TYN::cCamera* camera = TYN::GetCurrentCamera();
  if (!camera) return;
  const Quaternion& view = camera->GetWorldRotation();
  Vector3 right(1, 0, 0), up(0, 1, 0);
  // The camera's right and up axes in world space, shared by all quads, turn each of them to face
  // the view.
  right.RotateByQuaternion(view);
  up.RotateByQuaternion(view);
  Vector3 normals[6];
  float distances[6];
  for (unsigned int i = 0; i < 6; ++i) camera->GetFrustumPlane(i, normals[i], distances[i]);

  float u1 = 0, u2 = 1, v1 = 0, v2 = 1;
  if (m_pImage) {
    u1 = m_pImage->GetU1();
    u2 = m_pImage->GetU2();
    v1 = m_pImage->GetV1();
    v2 = m_pImage->GetV2();
  }
  const float uvs[8] = {u1, v1, u1, v2, u2, v1, u2, v2};

  uint32_t quads = 0;
  auto add = [&](const c3DParticle& p) {
    if (!p.m_bAlive) return;
    const float h = p.m_fSize * m_fSize * 0.5f;
    for (int i = 0; i < 6; ++i) {
      // A corner lies about 1.42 h from the centre, less than the margin, so a quad that still
      // reaches into the view is kept. With h = 1, a centre 1.5 outside a plane stays and one 2
      // outside goes.
      if (normals[i].Dot(p.m_Position) + distances[i] < -1.74f * h) return;
    }
    // Upper left, lower left, upper right, lower right: the same order as the pairs in uvs.
    const Vector3 corners[4] = {p.m_Position + (up - right) * h, p.m_Position - (up + right) * h,
                                p.m_Position + (up + right) * h, p.m_Position + (right - up) * h};
    float* position = &m_QuadPositions[size_t(quads) * 12];
    for (int c = 0; c < 4; ++c) {
      position[3 * c] = corners[c].x;
      position[3 * c + 1] = corners[c].y;
      position[3 * c + 2] = corners[c].z;
      m_QuadColors[size_t(quads) * 4 + c] = p.m_iColor;
    }
    std::copy(uvs, uvs + 8, &m_QuadUVs[size_t(quads) * 8]);
    ++quads;
  };
  // Newest first: from the slot before the next one back round the ring.
  const uint32_t capacity = GetCapacity();
  // With 4 slots and slot 2 next, the two loops visit 1, 0, 3, 2. Counting one above the slot
  // keeps the unsigned counter from passing below zero.
  for (uint32_t s = m_iNextSlot; s > 0; --s) add(m_Particles[s - 1]);
  for (uint32_t s = capacity; s > m_iNextSlot; --s) add(m_Particles[s - 1]);
  if (quads == 0) return;

  TYN::particleCount += quads;
  TYN::PlatformSetTransparencyMode(m_iTransparency);
  // With a buffer bound, GL would take the array pointers given below as offsets into it.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  cRenderer::SetCullMode(0);
  cRenderer::SetDepthRange(0, 1);
  cRenderer::SetDepthTest(1);
  cRenderer::SetDepthBias(0);
  TYN::RestoreScissor();
  cShader* shader = m_pImage ? cShader::GetShader3DTexColor() : cShader::GetShader3DColor();
  if (!shader) return;
  shader->MakeActive();
  shader->SetImageStage(m_pImage, 0, false);
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, m_QuadPositions.data());
  shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, m_QuadColors.data());
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, m_QuadUVs.data());
  if (m_Indices32.empty()) shader->DrawIndices(6 * (int)quads, m_Indices16.data(), cShader::kTriangles);
  else shader->DrawIndicesInt(6 * (int)quads, m_Indices32.data(), cShader::kTriangles);
}
