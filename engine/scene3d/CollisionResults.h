// The results buffer of the ray and sphere casts: four slots of a hit point,
// a surface normal, a slide point, a distance and an object ID. A cast
// writes slot 0; the sphere slide keeps its successive hits in slots 1 to 3.
//
// While an object is queried the hits arrive in the object's local frame:
// the buffer keeps the nearest (by distance along the cast), and once the
// object's query has ended ToWorld carries a hit it took into world space.
// On a scaled object a ray query runs in the unscaled mesh frame and the
// buffer compares hits by their real distance (the scale correction).
#pragma once

#include "core/base/MathTypes.h"

class CollisionResults {
 public:
  static const int kSlots = 4;

  struct Slot {
    Vector3 point;   // the surface point of a ray, the sphere's centre at contact
    Vector3 normal;  // unit after Finish
    Vector3 slide;
    float distance = 0;
    unsigned int objectID = 0;
  };

  // The nearest distance becomes `distance` (casts pass 1e9); no hits, no
  // hit recorded, no scale correction.
  void Reset(float distance);
  // Whether a hit at distance t along the cast could be taken.
  bool CanTakeHit(float t) const;
  // Whether a box entered at this squared distance could hold a hit.
  bool CanTakeBox(float sqrDistance) const;
  // Turns the scale correction on for an object of world scale `scale`,
  // queried from `start` in its unscaled frame.
  void SetScale(const Vector3& scale, const Vector3& start);
  void ClearScale() { m_bScaled = false; }
  bool IsScaled() const { return m_bScaled; }
  // Offers a hit; slot 0 takes it when it is nearer than slot 0's hit.
  void AddHit(const Vector3& point, const Vector3& normal, float t, int faceIndex);

  // Whether a hit was taken since ClearRecorded.
  bool Recorded() const { return m_bRecorded; }
  void ClearRecorded() { m_bRecorded = false; }
  // Carries a hit taken during the object's query into world space (rotate,
  // then move) and names the object.
  void ToWorld(const Quaternion& rotation, unsigned int objectID, const Vector3& position);
  // Ends a cast that hit: one hit, a unit normal, with `push` the point
  // pushed off the surface, and the slide point: where the end point comes
  // to rest on the plane of the hit when it lies behind it, else the end
  // point itself.
  void Finish(const Vector3& end, bool push);
  void CopyHit(int from, int to);
  void GetFirst(Vector3& point, Vector3& normal, Vector3& slide) const;

  // Slots outside 0..3 read as a zero slot.
  const Slot& GetSlot(int slot) const;
  void SetSlide(int slot, const Vector3& slide);
  int GetHitCount() const { return m_iHitCount; }
  void SetHitCount(int count) { m_iHitCount = count; }

 private:
  Slot m_Slots[kSlots];
  int m_iHitCount = 0;
  bool m_bRecorded = false;
  bool m_bScaled = false;
  Vector3 m_Scale{1, 1, 1};
  Vector3 m_ScaledStart;
};

namespace TYN {
// The one results buffer of every cast.
extern CollisionResults g_CollisionResults;
}  // namespace TYN
