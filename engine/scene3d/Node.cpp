/*
 * Keeps a tree of transforms and works out world values only when they are asked for. Setters,
 * moves, turns and changes of parent alter local values or links and then mark the node, which
 * passes the mark down to its descendants. The world getters and LookAt go through
 * UpdateWorldTransform, which brings the parent up to date before combining its values with the
 * local ones. Code that writes a local member directly must mark the node afterwards, or readers
 * keep getting the old world value.
 */
#include "scene3d/Node.h"

#include <algorithm>

namespace TYN {

// Starts unmarked, since the world values already equal the local ones.
cNode::cNode()
    : m_Position(0, 0, 0),
      m_Rotation(1, 0, 0, 0),
      m_Scale(1, 1, 1),
      m_WorldPosition(0, 0, 0),
      m_WorldRotation(1, 0, 0, 0),
      m_WorldScale(1, 1, 1),
      m_iNodeFlags(0),
      m_pParent(nullptr)
{
}

cNode::~cNode()
{
  RemoveFromParent();
  for (cNode* child : m_Children) {
    // Cleared so that no child keeps a pointer to the destroyed node; from then on its local
    // values count as world values.
    child->m_pParent = nullptr;
    child->MarkTransformDirty();
  }
  m_Children.clear();
}

void cNode::AddChild(cNode* node)
{
  if (!node) return;
  // Leaving the old parent first keeps a node in one child list at a time. Adding it again to the
  // same parent moves it to the end.
  if (node->m_pParent) node->RemoveFromParent();
  m_Children.push_back(node);
  node->m_pParent = this;
  node->MarkTransformDirty();
}

void cNode::RemoveFromParent()
{
  if (!m_pParent) return;
  std::vector<cNode*>& list = m_pParent->m_Children;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
  m_pParent = nullptr;
  MarkTransformDirty();
}

void cNode::MarkTransformDirty()
{
  // Stopping at marked nodes keeps repeated changes cheap and ends the walk
  // even when the links form a loop.
  if (m_iNodeFlags & kTransformDirty) return;
  // All three bits must be set: a node holding just position and rotation is still marked, because
  // its scale follows the parent.
  if ((m_iNodeFlags & kHoldAll) == kHoldAll) return;
  m_iNodeFlags |= kTransformDirty;
  for (cNode* child : m_Children) child->MarkTransformDirty();
}

void cNode::UpdateWorldTransform()
{
  if (!(m_iNodeFlags & kTransformDirty)) return;
  // Cleared before the parent is touched, so a loop of parents ends.
  m_iNodeFlags &= ~kTransformDirty;
  if (!m_pParent) {
    if (!(m_iNodeFlags & kHoldPosition)) m_WorldPosition = m_Position;
    if (!(m_iNodeFlags & kHoldRotation)) m_WorldRotation = m_Rotation;
    if (!(m_iNodeFlags & kHoldScale)) m_WorldScale = m_Scale;
  } else {
    cNode* p = m_pParent;
    p->UpdateWorldTransform();
    if (!(m_iNodeFlags & kHoldPosition)) {
      // Scale, then rotation, then translation: with an unrotated parent at x 10 and scale 2, a
      // local x of 1 ends at 10 + 2 * 1 = 12.
      Vector3 offset = p->m_WorldScale * m_Position;
      offset.RotateByQuaternion(p->m_WorldRotation);
      m_WorldPosition = p->m_WorldPosition + offset;
    }
    if (!(m_iNodeFlags & kHoldRotation)) m_WorldRotation = p->m_WorldRotation * m_Rotation;
    if (!(m_iNodeFlags & kHoldScale)) m_WorldScale = p->m_WorldScale * m_Scale;
  }
  // Called last, so an override can read the new world values without starting another update.
  TransformChanged();
}

void cNode::SetLocalPosition(float x, float y, float z)
{
  m_Position.Set(x, y, z);
  MarkTransformDirty();
}

void cNode::SetLocalRotation(float w, float x, float y, float z)
{
  m_Rotation.Set(w, x, y, z);
  MarkTransformDirty();
}

void cNode::SetLocalRotationEuler(float ax, float ay, float az)
{
  m_Rotation.FromEuler(ax, ay, az);
  MarkTransformDirty();
}

void cNode::SetLocalScale(float x, float y, float z)
{
  m_Scale.Set(x, y, z);
  MarkTransformDirty();
}

const Vector3& cNode::GetWorldPosition()
{
  UpdateWorldTransform();
  return m_WorldPosition;
}

const Quaternion& cNode::GetWorldRotation()
{
  UpdateWorldTransform();
  return m_WorldRotation;
}

const Vector3& cNode::GetWorldScale()
{
  UpdateWorldTransform();
  return m_WorldScale;
}

float cNode::GetMaxWorldScale()
{
  UpdateWorldTransform();
  // Signs count: a scale of (-3, 1, 2) answers 2.
  float m = m_WorldScale.x;
  if (m_WorldScale.y > m) m = m_WorldScale.y;
  if (m_WorldScale.z > m) m = m_WorldScale.z;
  return m;
}

void cNode::MoveLocalX(float distance)
{
  Vector3 v(distance, 0, 0);
  // The step is turned into the parent's frame, so the parent's scale still acts on it: 2 units
  // under a parent scale of 3 move the node 6 in the world.
  v.RotateXByQuaternion(m_Rotation);
  m_Position += v;
  MarkTransformDirty();
}

void cNode::MoveLocalY(float distance)
{
  Vector3 v(0, distance, 0);
  v.RotateYByQuaternion(m_Rotation);
  m_Position += v;
  MarkTransformDirty();
}

void cNode::MoveLocalZ(float distance)
{
  Vector3 v(0, 0, distance);
  v.RotateZByQuaternion(m_Rotation);
  m_Position += v;
  MarkTransformDirty();
}

void cNode::RotateLocalX(float angle)
{
  m_Rotation.RotateLocal(0, angle);
  MarkTransformDirty();
}

void cNode::RotateLocalY(float angle)
{
  m_Rotation.RotateLocal(1, angle);
  MarkTransformDirty();
}

void cNode::RotateLocalZ(float angle)
{
  m_Rotation.RotateLocal(2, angle);
  MarkTransformDirty();
}

void cNode::LookAt(float x, float y, float z, float roll)
{
  UpdateWorldTransform();
  Quaternion q;
  q.LookAt(x - m_WorldPosition.x, y - m_WorldPosition.y, z - m_WorldPosition.z, roll);
  if (m_pParent) {
    // Needed for a node with all the hold flags: its own update returns at once and does not reach
    // the parent.
    m_pParent->UpdateWorldTransform();
    // Undoes the parent's rotation, so that parent times local gives q again. The conjugate is the
    // inverse only for a rotation of unit length.
    m_Rotation = m_pParent->m_WorldRotation.Conjugate() * q;
  } else {
    m_Rotation = q;
  }
  MarkTransformDirty();
}

void cNode::ApplyTransformToChildren()
{
  for (cNode* child : m_Children) {
    // The same order as in the world update: with this node at x 5, scale 2 and no rotation, a
    // child at x 1 moves to 5 + 2 * 1 = 7.
    Vector3 p = m_Scale * child->m_Position;
    p.RotateByQuaternion(m_Rotation);
    child->m_Position = m_Position + p;
    child->m_Rotation = m_Rotation * child->m_Rotation;
    child->m_Scale = m_Scale * child->m_Scale;
    child->MarkTransformDirty();
  }
}

}  // namespace TYN
