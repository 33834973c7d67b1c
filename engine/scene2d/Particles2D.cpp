// 2D particle emitters: emission, ageing and the batched draw.
#include "scene2d/Particles2D.h"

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
#include "scene2d/SpriteMgr.h"

namespace TYN {
// Runs particle emitters on a fixed ring of slots. Update turns elapsed time into calls of Emit,
// which fills the next slot, then passes each live slot to Age, which changes its velocity, angle,
// colour, scale and position. Draw reads the same slots, writes those in view as quads into arrays
// kept between frames, and submits them in batches. Update has to run before Draw shows anything,
// because it sets m_bAnyAlive.
cIdTable<cParticles> g_Particles2D(cIdBuckets::kParticles2D);
}  // namespace TYN

namespace {

// Quads of one draw at most, so that the 16-bit indices do not wrap.
constexpr int kQuadsPerDraw = 16000;

float R() { return float(TYN::Random()) / 65535.0f; }

float Stretch() { return TYN::GetAspectCorrection(); }

}  // namespace

void cParticle::SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha)
{
  m_iColour = TYN::PackColorLimited(red, green, blue, alpha);
}

cParticles::cParticles(int slotCount)
    : m_iSlotCount(std::max(slotCount, 1)), m_pParticles(new cParticle[std::max(slotCount, 1)])
{
}

cParticles::~cParticles()
{
  // The batch arrays are still null if the emitter was never drawn, which delete[] accepts. The
  // image is not deleted, as the emitter does not own it.
  delete[] m_pParticles;
  delete[] m_pPositions;
  delete[] m_pUVs;
  delete[] m_pColours;
  delete[] m_pIndices;
}

// Takes the next slot of the ring whether or not its particle still lives, so a full ring loses
// its oldest particle. With 100 slots and a life of 3 seconds that begins above about 33 particles
// per second.
void cParticles::Emit()
{
  cParticle& p = m_pParticles[m_iNextSlot];
  // An area whose second edge is not beyond its first gives the first edge.
  const float ox = m_fAreaX2 > m_fAreaX1 ? m_fAreaX1 + (m_fAreaX2 - m_fAreaX1) * R() : m_fAreaX1;
  const float oy = m_fAreaY2 > m_fAreaY1 ? m_fAreaY1 + (m_fAreaY2 - m_fAreaY1) * R() : m_fAreaY1;
  p.m_fX = m_fX + ox;
  p.m_fY = m_fY + oy;

  float vx = m_fDirectionX, vy = m_fDirectionY;
  if (m_fAngleRange > 0) {
    const float a = (R() - 0.5f) * m_fAngleRange, k = Stretch();
    // The turn happens in unstretched space: y is divided by k, rotated and multiplied by k again,
    // so the display's stretch does not skew the angle.
    const float s = std::sin(a), c = std::cos(a);
    const float dx = vx, dy = vy;
    vx = dx * c - dy * s / k;
    vy = dx * s * k + dy * c;
  }
  if (m_fSpeedMin != 1 || m_fSpeedMax != 1) {
    const float factor = m_fSpeedMin + (m_fSpeedMax - m_fSpeedMin) * R();
    vx *= factor;
    vy *= factor;
  }
  p.m_fVX = vx;
  p.m_fVY = vy;

  p.m_fAngle = 0;
  p.m_fAngularVelocity = 0;
  if (m_fAngularVelocityMin != 0 || m_fAngularVelocityMax != 0)
    p.m_fAngularVelocity = m_fAngularVelocityMin + (m_fAngularVelocityMax - m_fAngularVelocityMin) * R();
  if (m_bFaceDirection) p.m_fAngle = std::atan2(vy, vx);

  p.m_fAge = 0;
  // Without keys the particle starts opaque white and at scale 1.
  const ParticleColourKey* colour = TYN::FirstKey(m_ColourKeys, &ParticleColourKey::time);
  p.m_iColour =
      colour ? TYN::PackColorLimited(colour->red, colour->green, colour->blue, colour->alpha) : 0xFFFFFFFF;
  const ParticleScaleKey* scale = TYN::FirstKey(m_ScaleKeys, &ParticleScaleKey::time);
  p.m_fScale = scale ? scale->scale : 1.0f;
  p.m_bAlive = 1;

  if (++m_iNextSlot >= m_iSlotCount) m_iNextSlot = 0;
  ++m_iEmitted;
}

// Forces change the velocity before the position uses it, and forces and keys are read at the age
// already advanced by dt.
void cParticles::Age(cParticle& p, float dt) const
{
  p.m_fAge += dt;
  if (p.m_fAge > m_fLife) p.m_bAlive = 0;  // still moves this once

  for (const ParticleForce& force : m_Forces) {
    // The end age is excluded, so of two forces that meet at age 1 just the second acts there.
    if (force.startAge <= p.m_fAge && p.m_fAge < force.endAge) {
      p.m_fVX += force.forceX * dt;
      p.m_fVY += force.forceY * dt;
    }
  }
  // The quarter turn makes angle 0 mean up: velocity (0, -10) gives minus a quarter turn from
  // atan2, and the sum is 0.
  if (m_bFaceDirection) p.m_fAngle = std::atan2(p.m_fVY, p.m_fVX) + 1.5707964f;
  else p.m_fAngle += p.m_fAngularVelocity * dt;

  const ParticleColourKey *a, *b;
  TYN::KeysAround(m_ColourKeys, &ParticleColourKey::time, p.m_fAge, a, b);
  if (!m_bInterpolateColour) {
    if (a) p.m_iColour = TYN::PackColorLimited(a->red, a->green, a->blue, a->alpha);
  } else if (a && b && b->time - a->time > 0) {
    // Between keys at 1 and 3 seconds, age 1.5 gives f = 0.25, and a red going from 0 to 200
    // becomes 50. Without a key on both sides the colour stays as it was.
    const float f = (p.m_fAge - a->time) / (b->time - a->time);
    auto blend = [f](unsigned char x, unsigned char y) {
      return (unsigned int)std::floor(float(x) * (1 - f) + float(y) * f);
    };
    p.m_iColour = TYN::PackColorLimited(blend(a->red, b->red), blend(a->green, b->green),
                                        blend(a->blue, b->blue), blend(a->alpha, b->alpha));
  }

  const ParticleScaleKey *sa, *sb;
  TYN::KeysAround(m_ScaleKeys, &ParticleScaleKey::time, p.m_fAge, sa, sb);
  // Without two keys the scale keeps its last value; the time test also prevents a division by
  // zero.
  if (sa && sb && sb->time > sa->time)
    p.m_fScale = sa->scale + (p.m_fAge - sa->time) / (sb->time - sa->time) * (sb->scale - sa->scale);

  p.m_fX += p.m_fVX * dt;
  p.m_fY += p.m_fVY * dt;
}

void cParticles::Update(float dt)
{
  // The negated test also stops a dt that is not a number.
  if (!m_bUpdating || !(dt > 0)) return;
  if (m_iMaxEmit < 0 || m_iEmitted < m_iMaxEmit) {
    // The fraction left over carries to the next update: at 10 particles per second and dt 0.25
    // the sum 2.5 emits two and keeps 0.5.
    m_fEmitAccumulator += m_fFrequency * dt;
    while (m_fEmitAccumulator >= 1) {
      Emit();
      m_fEmitAccumulator -= 1;
    }
  }
  m_bAnyAlive = 0;
  for (int i = 0; i < m_iSlotCount; ++i) {
    cParticle& p = m_pParticles[i];
    if (!p.m_bAlive) continue;
    // Set before Age, so a particle that dies in this update still counts here; the flag can fall
    // at the next update.
    m_bAnyAlive = 1;
    Age(p, dt);
  }
}

void cParticles::Draw()
{
  using namespace TYN;
  if (!m_bVisible || !m_bAnyAlive) return;
  // An image given by ID is looked up again before its pointer is used. If the ID no longer leads
  // to that pointer, both are dropped and the quads draw untextured.
  if (m_iImageID && GetImagePtr(m_iImageID) != m_pImage) {
    m_iImageID = 0;
    m_pImage = nullptr;
  }
  // The slot count is fixed at construction, so this allocates on the first draw and not again.
  if (m_iBatchCapacity < m_iSlotCount) {
    delete[] m_pPositions;
    delete[] m_pUVs;
    delete[] m_pColours;
    delete[] m_pIndices;
    m_iBatchCapacity = m_iSlotCount;
    m_pPositions = new float[12 * m_iSlotCount];
    m_pUVs = new float[8 * m_iSlotCount];
    m_pColours = new unsigned char[16 * m_iSlotCount];
    // Indices cover one draw at most: 16000 quads use vertices 0 to 63999, which fit in 16 bits.
    m_pIndices = new unsigned short[6 * std::min(m_iSlotCount, kQuadsPerDraw)];
  }

  float s = m_fSize / 2;
  if (!m_bFixedToScreen) s *= GetViewZoom();
  const float k = Stretch();
  float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
  if (m_pImage) {
    u1 = m_pImage->GetU1();
    v1 = m_pImage->GetV1();
    u2 = m_pImage->GetU2();
    v2 = m_pImage->GetV2();
  }
  const float left = GetScreenBoundsLeft(), top = GetScreenBoundsTop();
  const float right = GetScreenBoundsRight(), bottom = GetScreenBoundsBottom();

  int n = 0;
  auto write = [&](const cParticle& p) {
    if (!p.m_bAlive) return;
    const float hs = p.m_fScale * s;
    float px = p.m_fX, py = p.m_fY;
    if (!m_bFixedToScreen) {
      px = WorldToScreenX(px);
      py = WorldToScreenY(py);
    }
    // 1.42 is just above the square root of 2, so m covers half the diagonal and a quad is not
    // dropped while a corner could show, whatever its angle.
    const float m = 1.42f * hs;
    if (px < left - m || py < top - k * m || px > right + m || py > bottom + k * m) return;
    const float corners[8] = {-hs, -k * hs, -hs, k * hs, hs, -k * hs, hs, k * hs};
    const float sn = std::sin(p.m_fAngle), cs = std::cos(p.m_fAngle);
    float* pos = m_pPositions + 12 * n;
    for (int v = 0; v < 4; ++v) {
      const float cx = corners[2 * v], cy = corners[2 * v + 1];
      pos[3 * v] = px + cx * cs - cy * sn / k;
      pos[3 * v + 1] = py + cy * cs + cx * sn * k;
      pos[3 * v + 2] = m_fDepthZ;
    }
    const float uvs[8] = {u1, v1, u1, v2, u2, v1, u2, v2};
    std::copy(uvs, uvs + 8, m_pUVs + 8 * n);
    unsigned char* colour = m_pColours + 16 * n;
    for (int v = 0; v < 4; ++v) {
      colour[4 * v] = (unsigned char)(p.m_iColour & 0xFF);
      colour[4 * v + 1] = (unsigned char)(p.m_iColour >> 8 & 0xFF);
      colour[4 * v + 2] = (unsigned char)(p.m_iColour >> 16 & 0xFF);
      colour[4 * v + 3] = (unsigned char)(p.m_iColour >> 24);
    }
    ++n;
  };
  // Newest to oldest.
  for (int i = m_iNextSlot - 1; i >= 0; --i) write(m_pParticles[i]);
  // The upper part of the ring holds the older particles. With five slots and m_iNextSlot 2 the
  // whole order is 1, 0, 4, 3, 2.
  for (int i = m_iSlotCount - 1; i >= m_iNextSlot; --i) write(m_pParticles[i]);
  if (n == 0) return;

  particleCount += unsigned(n);
  PlatformSetTransparencyMode(m_iTransparency);
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  cRenderer::SetCullMode(0);
  cRenderer::SetDepthRange(0, 1);
  cRenderer::SetDepthTest(0);
  RestoreScissor();
  cShader* shader;
  if (m_pImage) {
    cRenderer::BindTextureToStage(m_pImage->GetTextureID(), 0);
    shader = cShader::GetShaderTexColor();
  } else {
    cRenderer::BindTextureToStage(0, 0);
    shader = cShader::GetShaderColor();
  }
  if (!shader) return;
  shader->MakeActive();
  // One set of indices serves every batch, because the attribute pointers move instead. 20000
  // quads make draws of 16000 and 4000.
  WriteQuadIndices(m_pIndices, unsigned(std::min(n, kQuadsPerDraw)));
  for (int first = 0; first < n; first += kQuadsPerDraw) {
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, m_pPositions + 12 * first);
    shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, m_pColours + 16 * first);
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, m_pUVs + 8 * first);
    shader->DrawIndices(6 * std::min(n - first, kQuadsPerDraw), m_pIndices, cShader::kTriangles);
  }
}
