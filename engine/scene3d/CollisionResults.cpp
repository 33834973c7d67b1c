// The results buffer of the casts.
#include "scene3d/CollisionResults.h"

#include <cmath>

#include "scene3d/Collision.h"

namespace TYN {
// Holds the shared buffer that ray and sphere casts write their hits into. A cast starts with
// Reset, hits offered through AddHit compete for slot 0 by distance, ToWorld moves a recorded hit
// out of the object's frame, and Finish makes the normal unit length and works out the slide
// point. That order matters, because Finish compares the hit with an end point given by the
// caller.
CollisionResults g_CollisionResults;
}  // namespace TYN

void CollisionResults::Reset(float distance)
{
  m_Slots[0].distance = distance;
  m_iHitCount = 0;
  m_bRecorded = false;
  m_bScaled = false;
}

bool CollisionResults::CanTakeHit(float t) const { return m_bScaled || t < m_Slots[0].distance; }

// Both sides are squared, so no root is needed. Under the scale correction every box passes, since
// its distance is measured in the unscaled frame and cannot be compared with the real distance
// kept in slot 0.
bool CollisionResults::CanTakeBox(float sqrDistance) const
{
  return m_bScaled || sqrDistance < m_Slots[0].distance * m_Slots[0].distance;
}

void CollisionResults::SetScale(const Vector3& scale, const Vector3& start)
{
  m_bScaled = true;
  m_Scale = scale;
  m_ScaledStart = start * scale;
}

void CollisionResults::AddHit(const Vector3& point, const Vector3& normal, float t, int)
{
  Slot& first = m_Slots[0];
  if (!m_bScaled) {
    // Written as a negated less-than, so a tie keeps the earlier hit and a NaN distance is
    // refused.
    if (!(t < first.distance)) return;
    first.point = point;
    first.normal = normal;
    first.distance = t;
  } else {
    // The hit in the scaled frame, at its real distance from the start.
    const Vector3 scaled = point * m_Scale;
    const float distance = (scaled - m_ScaledStart).Length();
    if (!(distance < first.distance)) return;
    first.point = scaled;
    // Dividing by the scale keeps the normal perpendicular to the stretched surface: with scale
    // (2, 1, 1), normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0). It is no longer unit length until
    // Finish.
    first.normal = normal / m_Scale;
    first.distance = distance;
  }
  m_bRecorded = true;
}

void CollisionResults::ToWorld(const Quaternion& rotation, unsigned int objectID, const Vector3& position)
{
  if (!m_bRecorded) return;
  // Cleared so that a later object that records no hit cannot transform this one a second time.
  m_bRecorded = false;
  Slot& first = m_Slots[0];
  first.point.RotateByQuaternion(rotation);
  first.point += position;
  first.normal.RotateByQuaternion(rotation);
  first.objectID = objectID;
}

void CollisionResults::Finish(const Vector3& end, bool push)
{
  Slot& first = m_Slots[0];
  m_iHitCount = 1;
  const Vector3 n = TYN::UnitVector(first.normal);
  first.normal = n;
  Vector3 reference = end;
  if (push) {
    // Off the surface by a part of each coordinate's size, then by a fixed
    // step, so that the next cast from here does not start on the face.
    first.point.x += std::fabs(first.point.x) * 1e-5f * n.x;
    first.point.y += std::fabs(first.point.y) * 1e-5f * n.y;
    first.point.z += std::fabs(first.point.z) * 1e-5f * n.z;
    first.point += n * 1e-4f;
    reference += n * 1e-4f;
  }
  // How far the end point lies behind the hit plane, which needs n to be unit length. Without
  // push, a floor hit at y = 2 with the end at y = -1 gives 3, and the slide point is lifted to y
  // = 2.
  const float behind = n.Dot(first.point) - n.Dot(reference);
  first.slide = behind > 0 ? reference + n * behind : end;
}

void CollisionResults::CopyHit(int from, int to)
{
  if (from < 0 || from >= kSlots || to < 0 || to >= kSlots) return;
  m_Slots[to] = m_Slots[from];
}

void CollisionResults::GetFirst(Vector3& point, Vector3& normal, Vector3& slide) const
{
  point = m_Slots[0].point;
  normal = m_Slots[0].normal;
  slide = m_Slots[0].slide;
}

const CollisionResults::Slot& CollisionResults::GetSlot(int slot) const
{
  static const Slot none;
  return slot >= 0 && slot < kSlots ? m_Slots[slot] : none;
}

void CollisionResults::SetSlide(int slot, const Vector3& slide)
{
  if (slot >= 0 && slot < kSlots) m_Slots[slot].slide = slide;
}
