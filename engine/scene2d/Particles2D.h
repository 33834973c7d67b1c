// 2D particle emitters. An emitter spawns particles at a set rate inside an
// area around its position, moves them under forces that act by age, turns
// them, recolours and rescales them along key frames, and retires them at a
// fixed life. Its live particles draw as one batch of textured quads in the
// sprite manager's passes.
//
// Whoever makes an emitter sets its fields and keys; the frame update runs
// Update for every emitter of the table. Main thread only.
#pragma once

#include <vector>

#include "core/base/IdTable.h"

class cImage;

class cParticle {
 public:
  // Each value above 255 becomes 255.
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);

  // Red in the lowest byte, then green, blue, alpha.
  unsigned int m_iColour = 0xFFFFFFFF;
  float m_fX = 0, m_fY = 0;
  float m_fVX = 0, m_fVY = 0;  // per second
  float m_fAngle = 0;          // radians
  float m_fAngularVelocity = 0;
  float m_fScale = 1;
  float m_fAge = 0;  // seconds since emission
  unsigned char m_bAlive = 0;
};

// A force applied to particles of startAge <= age < endAge.
struct ParticleForce {
  float startAge, endAge, forceX, forceY;
};
struct ParticleColourKey {
  float time;
  unsigned char red, green, blue, alpha;
};
struct ParticleScaleKey {
  float time, scale;
};

class cParticles {
 public:
  // A ring of slotCount particle slots (at least 1).
  explicit cParticles(int slotCount = 100);
  ~cParticles();
  cParticles(const cParticles&) = delete;
  cParticles& operator=(const cParticles&) = delete;

  void Update(float dt);
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const { return m_iDepth; }
  void Draw();

  int GetSlotCount() const { return m_iSlotCount; }
  cParticle& GetSlot(int slot) { return m_pParticles[slot]; }

  float m_fX = 0, m_fY = 0;
  float m_fDirectionX = 0, m_fDirectionY = -10;  // initial velocity
  // Radians: the initial velocity turns by a random angle within +-range/2.
  float m_fAngleRange = 0;
  // Random factor on the initial velocity (both 1: none).
  float m_fSpeedMin = 1, m_fSpeedMax = 1;
  float m_fSize = 10;  // quad size at scale 1
  float m_fDepthZ = 0.001f;
  int m_iDepth = 10;
  float m_fLife = 3;  // seconds
  // 1: colours blend between keys; 0: they step.
  unsigned char m_bInterpolateColour = 1;
  float m_fFrequency = 10;  // particles per second
  float m_fEmitAccumulator = 0;
  int m_iNextSlot = 0;
  unsigned char m_bVisible = 1;
  unsigned char m_bUpdating = 1;
  // Random initial angular velocity (both 0: none).
  float m_fAngularVelocityMin = 0, m_fAngularVelocityMax = 0;
  // Particles point along their velocity.
  unsigned char m_bFaceDirection = 0;
  int m_iMaxEmit = -1;  // negative: no limit
  int m_iEmitted = 0;
  unsigned char m_bAnyAlive = 0;
  // Spawn rectangle relative to the position.
  float m_fAreaX1 = 0, m_fAreaY1 = 0, m_fAreaX2 = 0, m_fAreaY2 = 0;
  unsigned int m_iImageID = 0;  // 0: none
  cImage* m_pImage = nullptr;
  std::vector<ParticleForce> m_Forces;
  std::vector<ParticleColourKey> m_ColourKeys;
  std::vector<ParticleScaleKey> m_ScaleKeys;
  int m_iTransparency = 1;  // 0 opaque, 1 alpha, 2 additive
  // 0: positions are world coordinates and pass through the 2D view.
  unsigned char m_bFixedToScreen = 0;

 private:
  void Emit();
  void Age(cParticle& p, float dt) const;

  int m_iSlotCount = 0;
  cParticle* m_pParticles = nullptr;
  int m_iBatchCapacity = 0;
  float* m_pPositions = nullptr;         // 12 per particle
  float* m_pUVs = nullptr;               // 8 per particle
  unsigned char* m_pColours = nullptr;   // 16 per particle
  unsigned short* m_pIndices = nullptr;  // 6 per particle
};

namespace TYN {
// The 2D particle emitter table.
extern cIdTable<cParticles> g_Particles2D;
}  // namespace TYN
