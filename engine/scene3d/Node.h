// The transform node of the 3D scene graph.
//
// A node holds its position, rotation and scale relative to its parent (the
// local transform) and a cached transform relative to the world. Changing a
// local value only marks the node and its descendants out of date; the next
// reader of a world value brings the node, and first its ancestors, up to
// date. Parents and children are linked, never owned.
#pragma once

#include <vector>

#include "core/base/MathTypes.h"

namespace TYN {

class cNode {
 public:
  // Node flags.
  enum : unsigned int {
    kTransformDirty = 0x2,  // world values out of date
    kHoldPosition = 0x4,    // the world update leaves the world position as it is
    kHoldRotation = 0x8,    // ... the world rotation
    kHoldScale = 0x10,      // ... the world scale
    kHoldAll = 0x1c,        // never marked out of date, nor its subtree through it
  };

  cNode();
  // Leaves the parent; the children lose their parent and become out of
  // date. Children are not destroyed.
  virtual ~cNode();

  // Called at the end of every world update of the node.
  virtual void TransformChanged() {}
  // The kind of node; 0 for every node of this engine.
  virtual int GetNodeType() const { return 0; }

  cNode(const cNode&) = delete;
  cNode& operator=(const cNode&) = delete;

  // Hierarchy.
  void AddChild(cNode* node);
  void RemoveFromParent();
  cNode* GetParent() const { return m_pParent; }
  unsigned int GetNumChildren() const { return (unsigned int)m_Children.size(); }
  cNode* GetChild(unsigned int index) const
  {
    return index < m_Children.size() ? m_Children[index] : nullptr;
  }

  // Out-of-date marking and the lazy world update.
  void MarkTransformDirty();
  void UpdateWorldTransform();
  unsigned int GetNodeFlags() const { return m_iNodeFlags; }
  bool IsTransformDirty() const { return (m_iNodeFlags & kTransformDirty) != 0; }

  // Local values, read as stored.
  const Vector3& GetLocalPosition() const { return m_Position; }
  const Quaternion& GetLocalRotation() const { return m_Rotation; }
  const Vector3& GetLocalScale() const { return m_Scale; }

  // Setting a local value marks the node out of date. The quaternion is
  // stored exactly as given (not normalised); Euler angles are degrees.
  void SetLocalPosition(float x, float y, float z);
  void SetLocalPosition(const Vector3& p) { SetLocalPosition(p.x, p.y, p.z); }
  void SetLocalRotation(float w, float x, float y, float z);
  void SetLocalRotation(const Quaternion& q) { SetLocalRotation(q.w, q.x, q.y, q.z); }
  void SetLocalRotationEuler(float ax, float ay, float az);
  void SetLocalScale(float x, float y, float z);
  void SetLocalScale(const Vector3& s) { SetLocalScale(s.x, s.y, s.z); }

  // World values, brought up to date first.
  const Vector3& GetWorldPosition();
  const Quaternion& GetWorldRotation();
  const Vector3& GetWorldScale();
  // The largest world scale component (signed).
  float GetMaxWorldScale();

  // Moves along the node's own axes as oriented in the parent's frame; the
  // scale does not enter.
  void MoveLocalX(float distance);
  void MoveLocalY(float distance);
  void MoveLocalZ(float distance);
  // Turns about the node's own axes, in degrees; not renormalised.
  void RotateLocalX(float angle);
  void RotateLocalY(float angle);
  void RotateLocalZ(float angle);

  // Turns the node so that its world rotation looks at the world point
  // (x, y, z) with a roll in degrees; the position does not change.
  void LookAt(float x, float y, float z, float roll);

  // Composes this node's local transform into each child's local
  // transform (the caller then resets its own to identity, so the children
  // keep their place in the world).
  void ApplyTransformToChildren();

 protected:
  Vector3 m_Position;
  Quaternion m_Rotation;
  Vector3 m_Scale;
  Vector3 m_WorldPosition;
  Quaternion m_WorldRotation;
  Vector3 m_WorldScale;
  unsigned int m_iNodeFlags;
  std::vector<cNode*> m_Children;
  cNode* m_pParent;
};

}  // namespace TYN
