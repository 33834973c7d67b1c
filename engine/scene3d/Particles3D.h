// 3D particle emitters.
//
// An emitter sends small camera-facing quads from a box around its point,
// moves them with their initial velocity and timed forces, ages them, takes
// their colour and size from keyframes, and draws the live ones after the 3D
// objects, all of one emitter in one draw from client-side arrays.
// Particles live in a fixed ring of the emitter's capacity: emission never
// allocates, and a slot is reused in ring order whether or not its particle
// still lives. Main thread only: the update runs in the frame's update, the
// draw in its 3D pass.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"

class cImage;

class c3DParticle {
 public:
  // Each value limited to 255, packed red | green << 8 | blue << 16 |
  // alpha << 24.
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);

  uint32_t m_iColor = 0xFFFFFFFF;
  Vector3 m_Position;
  Vector3 m_Velocity;
  float m_fSize = 1;
  float m_fAge = 0;
  uint8_t m_bAlive = 0;
};

class c3DParticles {
 public:
  // Flags.
  enum : uint32_t {
    kVisible = 0x1,
    kActive = 0x2,       // emits and ages
    kInterpolate = 0x8,  // colours are blended between keyframes
  };
  // Quads whose vertices 16-bit indices can address; above it the indices
  // are 32-bit.
  static const uint32_t kMax16BitParticles = 16384;

  struct cForce {
    float m_fFromAge, m_fToAge;  // applied while from <= age < to
    Vector3 m_Force;             // an acceleration
  };
  struct cColorKey {
    float m_fTime;  // age in seconds
    uint8_t m_iRed, m_iGreen, m_iBlue, m_iAlpha;
  };
  struct cSizeKey {
    float m_fTime;
    float m_fSize;
  };

  // An emitter of that many particle slots, visible and active, at the
  // origin sending along +Y.
  explicit c3DParticles(uint32_t capacity);
  ~c3DParticles();
  c3DParticles(const c3DParticles&) = delete;
  c3DParticles& operator=(const c3DParticles&) = delete;

  // Emission and ageing; nothing when not active or dt is not above 0.
  void Update(float dt);
  // The live particles' quads; nothing unless visible with a particle alive.
  void Draw();

  uint32_t GetCapacity() const { return (uint32_t)m_Particles.size(); }
  const c3DParticle& GetParticle(uint32_t slot) const { return m_Particles[slot]; }
  c3DParticle& GetParticle(uint32_t slot) { return m_Particles[slot]; }
  // The image drawn on the quads (held while its ID still holds it); null
  // and 0 for untextured quads.
  void SetImage(unsigned int imageID, cImage* image)
  {
    m_iImageID = imageID;
    m_pImage = image;
  }
  cImage* GetImage() const { return m_pImage; }
  unsigned int GetImageID() const { return m_iImageID; }
  bool AnyAlive() const { return m_bAnyAlive != 0; }

  Vector3 m_Position;
  Vector3 m_Direction{0, 1, 0};
  float m_fRoll = 0;
  // Degrees: a new particle turns within half of the first to either side
  // horizontally and within half of the second up or down.
  float m_fSpread1 = 0, m_fSpread2 = 0;
  float m_fMinSpeed = 1, m_fMaxSpeed = 1;
  float m_fSize = 1;
  float m_fLife = 1;
  float m_fFrequency = 10;
  float m_fAccumulator = 0;
  uint32_t m_iNextSlot = 0;
  uint32_t m_iFlags = kVisible | kActive;
  int m_iMaxCount = -1;  // below 0: no limit
  int m_iEmitted = 0;
  // The box new particles start in, as offsets from the position.
  Vector3 m_StartMin, m_StartMax;
  int m_iTransparency = 1;  // 0 opaque, 1 alpha blending, 2 additive
  std::vector<cForce> m_Forces;
  std::vector<cColorKey> m_ColorKeys;
  std::vector<cSizeKey> m_SizeKeys;

 private:
  void Emit();
  void Age(c3DParticle& p, float dt);
  // The quad buffers for the capacity, with every slot's six indices.
  void GrowBuffers();

  std::vector<c3DParticle> m_Particles;
  uint8_t m_bAnyAlive = 0;
  unsigned int m_iImageID = 0;
  cImage* m_pImage = nullptr;
  uint32_t m_iAllocated = 0;
  std::vector<float> m_QuadPositions;  // 4 vertices x 3 floats per particle
  std::vector<uint32_t> m_QuadColors;  // 4 vertices
  std::vector<float> m_QuadUVs;        // 4 vertices x 2 floats
  std::vector<uint16_t> m_Indices16;   // 6 per particle, up to kMax16BitParticles
  std::vector<uint32_t> m_Indices32;   // above it
};

namespace TYN {
// The 3D particle emitter table.
extern cIdTable<c3DParticles> g_Particles3D;
}  // namespace TYN
