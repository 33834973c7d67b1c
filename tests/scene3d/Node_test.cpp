/*
 * Checks a scene node's parent links and its lazily updated world transform. Setters change local
 * values and mark the node and its subtree dirty; a world getter then brings stale ancestors up to
 * date before the node itself and clears the mark. Many tests therefore read a world value first,
 * so that a dirty mark seen later can only come from the call under test. The rest covers
 * reparenting, destruction in either order, held world values, moves along own axes, aiming at a
 * point and loops of parents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/Node.h"

using TYN::cNode;

namespace {

// A node that records its world updates and can hold world values.
class TracedNode : public cNode {
 public:
  // Both pointers are kept, not copied, so the name and the log must outlive the node. A null log
  // is allowed and records nothing.
  TracedNode(const char* name, std::string* log) : m_Name(name), m_Log(log) {}
  // Appending the name makes the log spell the order of the updates: "abc" means a, then b, then
  // c, once each.
  void TransformChanged() override
  {
    if (m_Log) *m_Log += m_Name;
  }
  // ORs the bits in, so flags already set stay, and marks nothing dirty.
  void Hold(unsigned int bits) { m_iNodeFlags |= bits; }
  // Writes the world value behind the node's back, without a dirty mark. It lasts through later
  // updates only while the position is held.
  void SetWorldPositionDirect(const Vector3& p) { m_WorldPosition = p; }

 private:
  const char* m_Name;
  std::string* m_Log;
};

void ExpectNodeVec(const Vector3& v, const Vector3& w, float eps = 1e-4f)
{
  EXPECT_NEAR(v.x, w.x, eps);
  EXPECT_NEAR(v.y, w.y, eps);
  EXPECT_NEAR(v.z, w.z, eps);
}

// Compares component by component after bringing r to q's sign: for (1,0,0,0) and (-1,0,0,0) the
// dot product is -1, so s flips r and they match.
void ExpectNodeQuat(const Quaternion& q, const Quaternion& r, float eps = 1e-4f)
{
  // q and -q are the same rotation.
  float s = q.Dot(r) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(q.w, s * r.w, eps);
  EXPECT_NEAR(q.x, s * r.x, eps);
  EXPECT_NEAR(q.y, s * r.y, eps);
  EXPECT_NEAR(q.z, s * r.z, eps);
}

Quaternion Euler(float x, float y, float z)
{
  Quaternion q;
  q.FromEuler(x, y, z);
  return q;
}

// Keeps the list's order, so comparing the result with a vector also checks where a child was
// placed.
std::vector<cNode*> Children(const cNode& n)
{
  std::vector<cNode*> out;
  for (unsigned int i = 0; i < n.GetNumChildren(); i++) out.push_back(n.GetChild(i));
  return out;
}

}  // namespace

TEST(Node, NewNodeIsUpToDateWithIdentityValues)
{
  cNode n;
  EXPECT_FALSE(n.IsTransformDirty());
  EXPECT_EQ(n.GetWorldPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(n.GetWorldRotation(), Quaternion(1, 0, 0, 0));
  EXPECT_EQ(n.GetWorldScale(), Vector3(1, 1, 1));
  EXPECT_EQ(n.GetNodeType(), 0);
}

TEST(Node, RootWorldEqualsLocalAndSettersStoreExactly)
{
  cNode n;
  n.SetLocalPosition(1, 2, 3);
  n.SetLocalRotation(2, 0, 0, 0);  // not normalised
  n.SetLocalScale(4, 5, 6);
  EXPECT_TRUE(n.IsTransformDirty());
  EXPECT_EQ(n.GetWorldPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(n.GetWorldRotation(), Quaternion(2, 0, 0, 0));
  EXPECT_EQ(n.GetWorldScale(), Vector3(4, 5, 6));
  EXPECT_FALSE(n.IsTransformDirty());
  n.SetLocalRotationEuler(30, 50, 70);
  EXPECT_EQ(n.GetLocalRotation(), Euler(30, 50, 70));
}

TEST(Node, GrandchildUpdatesAncestorsFirst)
{
  std::string log;
  TracedNode a("a", &log), b("b", &log), c("c", &log);
  a.AddChild(&b);
  b.AddChild(&c);
  a.SetLocalRotationEuler(0, 90, 0);
  b.SetLocalPosition(0, 0, 5);
  c.SetLocalPosition(0, 1, 2);
  // Cleans all three nodes. Without this read b and c would still be dirty from the setup, and the
  // checks after a's move would prove nothing.
  c.GetWorldPosition();
  log.clear();

  a.SetLocalPosition(10, 0, 0);
  EXPECT_TRUE(b.IsTransformDirty());
  EXPECT_TRUE(c.IsTransformDirty());
  // In a's frame c lies at (0,0,5) + (0,1,2) = (0,1,7). The yaw turns the 7 along Z into 7 along
  // X, and a's own 10 makes it 17.
  Vector3 w = c.GetWorldPosition();
  EXPECT_EQ(log, "abc");
  // a yaws 90: its +Z is the world's +X.
  ExpectNodeVec(w, Vector3(17, 1, 0));
  // Up to date now: a second read does no work.
  c.GetWorldPosition();
  EXPECT_EQ(log, "abc");
}

TEST(Node, ChildUnderScaledAndRotatedParent)
{
  struct Case {
    Quaternion rot;
    Vector3 parentScale, childPos, childScale, wantPos, wantScale;
  };
  // World position is parent position + rotation * (scale * child position). In the second case
  // (1,0,0) scales to (2,0,0), the yaw turns it to (0,0,-2), and adding 5 on X gives (5,0,-2).
  // World scales multiply per component: 2 * 3 = 6 in the first case.
  const Case cases[] = {
      {Quaternion(), Vector3(2, 1, 1), Vector3(1, 0, 0), Vector3(3, 3, 3), Vector3(7, 0, 0),
       Vector3(6, 3, 3)},
      // The scale is applied in the parent's frame before its rotation, and
      // the rotation does not enter the world scale.
      {Euler(0, 90, 0), Vector3(2, 1, 1), Vector3(1, 0, 0), Vector3(1, 1, 1), Vector3(5, 0, -2),
       Vector3(2, 1, 1)},
      {Euler(0, 0, 90), Vector3(1, 3, 1), Vector3(0, 1, 0), Vector3(1, 2, 1), Vector3(2, 0, 0),
       Vector3(1, 6, 1)},
  };
  for (const Case& k : cases) {
    cNode parent, child;
    parent.SetLocalPosition(5, 0, 0);
    parent.SetLocalRotation(k.rot);
    parent.SetLocalScale(k.parentScale);
    parent.AddChild(&child);
    child.SetLocalPosition(k.childPos);
    child.SetLocalScale(k.childScale);
    ExpectNodeVec(child.GetWorldPosition(), k.wantPos);
    ExpectNodeVec(child.GetWorldScale(), k.wantScale);
    ExpectNodeQuat(child.GetWorldRotation(), k.rot);
  }
}

TEST(Node, AddChildMovesAndKeepsOneEntry)
{
  cNode p1, p2, a, b;
  p1.AddChild(&a);
  p1.AddChild(&b);
  // There is no removal first: adding to p2 must itself take a out of p1's list.
  p2.AddChild(&a);
  EXPECT_EQ(a.GetParent(), &p2);
  EXPECT_EQ(Children(p1), std::vector<cNode*>({&b}));
  EXPECT_EQ(Children(p2), std::vector<cNode*>({&a}));

  p2.AddChild(&b);
  p2.AddChild(&a);  // already a child: moves to the end
  EXPECT_EQ(Children(p2), std::vector<cNode*>({&b, &a}));
  EXPECT_TRUE(Children(p1).empty());
}

TEST(Node, RemoveFromParent)
{
  cNode lone;
  // Without a parent this is a no-op and must not even mark the node.
  lone.RemoveFromParent();
  EXPECT_FALSE(lone.IsTransformDirty());

  cNode p, a, b, c;
  p.SetLocalPosition(1, 0, 0);
  p.AddChild(&a);
  p.AddChild(&b);
  p.AddChild(&c);
  b.SetLocalPosition(0, 2, 0);
  ExpectNodeVec(b.GetWorldPosition(), Vector3(1, 2, 0));
  b.RemoveFromParent();
  EXPECT_EQ(b.GetParent(), nullptr);
  EXPECT_TRUE(b.IsTransformDirty());
  EXPECT_EQ(Children(p), std::vector<cNode*>({&a, &c}));
  // The local position is kept as it was, so the world position loses the parent's 1 on X.
  ExpectNodeVec(b.GetWorldPosition(), Vector3(0, 2, 0));
}

TEST(Node, DestroyingParentOrphansChildren)
{
  cNode a, b;
  {
    cNode parent;
    parent.SetLocalPosition(10, 10, 10);
    parent.SetLocalScale(2, 2, 2);
    parent.AddChild(&a);
    parent.AddChild(&b);
    a.SetLocalPosition(1, 0, 0);
    ExpectNodeVec(a.GetWorldPosition(), Vector3(12, 10, 10));
    // Cleans b, so its dirty mark after the block comes from the parent's destruction.
    b.GetWorldPosition();
  }
  for (cNode* n : {&a, &b}) {
    EXPECT_EQ(n->GetParent(), nullptr);
    EXPECT_TRUE(n->IsTransformDirty());
    EXPECT_EQ(n->GetWorldPosition(), n->GetLocalPosition());
    EXPECT_EQ(n->GetWorldScale(), Vector3(1, 1, 1));
  }

  // A destroyed child leaves its parent's list.
  cNode parent;
  {
    cNode child;
    parent.AddChild(&child);
  }
  EXPECT_EQ(parent.GetNumChildren(), 0u);
}

TEST(Node, MoveAndRotateAlongOwnAxes)
{
  struct Case {
    int axis;
    Quaternion rot;
    Vector3 want;
  } cases[] = {
      {2, Euler(0, 90, 0), Vector3(10, 0, 0)},
      {0, Euler(0, 90, 0), Vector3(0, 0, -10)},
      {1, Euler(90, 0, 0), Vector3(0, 0, 10)},
      {2, Euler(90, 0, 0), Vector3(0, -10, 0)},
  };
  for (const Case& c : cases) {
    cNode n;
    n.SetLocalScale(5, 5, 5);  // the scale does not enter
    n.SetLocalRotation(c.rot);
    // Clears the mark left by the setters, so the dirty check below tests the move alone.
    n.GetWorldPosition();
    if (c.axis == 0) n.MoveLocalX(10);
    if (c.axis == 1) n.MoveLocalY(10);
    if (c.axis == 2) n.MoveLocalZ(10);
    EXPECT_TRUE(n.IsTransformDirty());
    ExpectNodeVec(n.GetLocalPosition(), c.want);
  }

  // A turn about the node's own X after a yaw.
  cNode n;
  n.SetLocalRotationEuler(0, 90, 0);
  // Turns about own axes multiply on the right of the current rotation, so the order of these
  // calls matters.
  n.RotateLocalX(90);
  ExpectNodeQuat(n.GetLocalRotation(), Euler(0, 90, 0) * Euler(90, 0, 0));
  n.RotateLocalY(30);
  n.RotateLocalZ(-20);
  ExpectNodeQuat(n.GetLocalRotation(),
                 Euler(0, 90, 0) * Euler(90, 0, 0) * Euler(0, 30, 0) * Euler(0, 0, -20));
}

TEST(Node, LookAtGivesWorldRotation)
{
  struct Case {
    Quaternion parentRot;
    Vector3 parentPos, childPos, target;
    float roll;
  };
  const Case cases[] = {
      {Quaternion(), Vector3(0, 0, 0), Vector3(0, 10, -20), Vector3(0, 0, 0), 0},
      {Euler(20, 130, -40), Vector3(3, -1, 2), Vector3(1, 2, 3), Vector3(-5, 4, 9), 15},
      {Euler(0, 90, 0), Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(5, 0, 10), 0},
  };
  for (const Case& c : cases) {
    cNode parent, child;
    parent.SetLocalRotation(c.parentRot);
    parent.SetLocalPosition(c.parentPos);
    parent.AddChild(&child);
    child.SetLocalPosition(c.childPos);
    Vector3 before = child.GetWorldPosition();
    child.LookAt(c.target.x, c.target.y, c.target.z, c.roll);
    Vector3 d = c.target - before;
    Quaternion want;
    // The target is a world point, so the expected rotation is built from the world direction and
    // the parent's rotation must be cancelled. In the third case the child sits at (5,0,0) and
    // looks along (0,0,10): its world rotation is identity although its parent is yawed by 90.
    want.LookAt(d.x, d.y, d.z, c.roll);
    ExpectNodeQuat(child.GetWorldRotation(), want);
    ExpectNodeVec(child.GetWorldPosition(), before);
    // Its forward axis points at the target.
    Vector3 f(0, 0, 1);
    f.RotateByQuaternion(child.GetWorldRotation());
    d.Normalize();
    ExpectNodeVec(f, d, 1e-3f);
  }
  // Looking at its own position gives the rotation of a zero direction.
  cNode n;
  n.SetLocalPosition(1, 2, 3);
  n.SetLocalRotationEuler(10, 20, 30);
  n.LookAt(1, 2, 3, 0);
  Quaternion zero;
  zero.LookAt(0, 0, 0, 0);
  EXPECT_EQ(n.GetLocalRotation(), zero);
}

TEST(Node, HeldWorldValues)
{
  cNode parent;
  TracedNode held("h", nullptr), below("b", nullptr), partial("p", nullptr);
  parent.AddChild(&held);
  held.AddChild(&below);
  parent.AddChild(&partial);
  // Everything is brought up to date before the holds are set, so no earlier mark is left on the
  // held nodes.
  below.GetWorldPosition();
  partial.GetWorldPosition();
  held.Hold(cNode::kHoldAll);
  partial.Hold(cNode::kHoldPosition);
  held.SetWorldPositionDirect(Vector3(7, 7, 7));
  partial.SetWorldPositionDirect(Vector3(8, 8, 8));

  parent.SetLocalPosition(1, 0, 0);
  partial.SetLocalScale(2, 2, 2);
  // A node holding all three is never marked, nor its subtree through it.
  EXPECT_FALSE(held.IsTransformDirty());
  EXPECT_FALSE(below.IsTransformDirty());
  EXPECT_EQ(held.GetWorldPosition(), Vector3(7, 7, 7));
  // A partly held node keeps only that value.
  EXPECT_TRUE(partial.IsTransformDirty());
  // Its parent moved to X = 1, yet the held position stays at 8 while the scale is recomputed.
  EXPECT_EQ(partial.GetWorldPosition(), Vector3(8, 8, 8));
  EXPECT_EQ(partial.GetWorldScale(), Vector3(2, 2, 2));
}

TEST(Node, ApplyTransformToChildrenKeepsWorldPlaces)
{
  cNode parent, a, b, grand;
  parent.SetLocalPosition(3, -2, 1);
  parent.SetLocalRotationEuler(10, 60, -30);
  parent.SetLocalScale(2, 1, 0.5f);
  parent.AddChild(&a);
  parent.AddChild(&b);
  a.AddChild(&grand);
  a.SetLocalPosition(1, 2, 3);
  a.SetLocalRotationEuler(0, 0, 45);
  b.SetLocalPosition(-4, 0, 1);
  b.SetLocalScale(3, 3, 3);
  grand.SetLocalPosition(0, 1, 0);
  // Taken before the transform is pushed down, as the reference for the places that must not
  // change.
  const Vector3 wa = a.GetWorldPosition(), wb = b.GetWorldPosition(), wg = grand.GetWorldPosition();
  const Quaternion ra = a.GetWorldRotation();
  const Vector3 sb = b.GetWorldScale();

  parent.ApplyTransformToChildren();
  EXPECT_TRUE(a.IsTransformDirty());
  EXPECT_TRUE(grand.IsTransformDirty());
  // The children's local values now contain the parent's transform. It has to be reset to
  // identity, or it would be applied twice.
  parent.SetLocalPosition(0, 0, 0);
  parent.SetLocalRotation(1, 0, 0, 0);
  parent.SetLocalScale(1, 1, 1);
  ExpectNodeVec(a.GetWorldPosition(), wa);
  ExpectNodeVec(b.GetWorldPosition(), wb);
  ExpectNodeQuat(a.GetWorldRotation(), ra);
  ExpectNodeVec(b.GetWorldScale(), sb);
  // The grandchild is carried by its own parent.
  ExpectNodeVec(grand.GetWorldPosition(), wg, 1e-3f);
}

TEST(Node, LoopsOfParentsEnd)
{
  cNode self;
  // A node may become its own parent; marking and updating must still come to an end.
  self.AddChild(&self);
  self.SetLocalPosition(1, 2, 3);
  self.GetWorldPosition();
  EXPECT_FALSE(self.IsTransformDirty());

  cNode a, b;
  a.AddChild(&b);
  b.AddChild(&a);
  a.SetLocalPosition(1, 0, 0);
  b.SetLocalPosition(0, 1, 0);
  EXPECT_TRUE(a.IsTransformDirty() && b.IsTransformDirty());
  a.GetWorldPosition();
  b.GetWorldPosition();
  EXPECT_FALSE(a.IsTransformDirty() || b.IsTransformDirty());
  // Both links are undone here, so the nodes are destroyed with no loop left between them.
  b.RemoveFromParent();
  a.RemoveFromParent();
  self.RemoveFromParent();
}

TEST(Node, MaxWorldScaleIsSigned)
{
  struct Case {
    Vector3 s;
    float want;
  } cases[] = {{Vector3(1, 3, 2), 3}, {Vector3(-5, -1, -2), -1}, {Vector3(4, 4, 4), 4}};
  // The largest value counts, not the largest magnitude: (-5,-1,-2) gives -1. The child keeps its
  // scale of 1, so its world scale is the parent's.
  for (const Case& c : cases) {
    cNode parent, child;
    parent.SetLocalScale(c.s);
    parent.AddChild(&child);
    EXPECT_EQ(child.GetMaxWorldScale(), c.want);
  }
}
