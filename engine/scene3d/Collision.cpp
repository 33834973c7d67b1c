// Collision triangles and the collision tree.
#include "scene3d/Collision.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/MathCommands.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Mesh.h"

namespace TYN {

// Normalises a vector, however short. (3e-30, 4e-30, 0) is first scaled to (0.75, 1, 0), whose
// length 1.25 then gives (0.6, 0.8, 0).
Vector3 UnitVector(const Vector3& v)
{
  // Scaled by the largest component first, so that the squares of very short
  // vectors do not vanish.
  const float m = std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
  // A zero or infinite largest component cannot be divided by, so the vector is returned
  // unchanged.
  if (!(m > 0) || std::isinf(m)) return v;
  const Vector3 w = v / m;
  return w / std::sqrt(w.SqrLength());
}

// ------------------------------------------------------------------ faces

int Face::Set(int index, const Vector3& v0, const Vector3& v1, const Vector3& v2)
{
  m_Vert0 = v0;
  m_Vert1 = v1;
  m_Vert2 = v2;
  const Vector3 e1 = v1 - v0, e2 = v2 - v0;
  // Squared lengths: an edge from the first corner shorter than about 0.001 makes the triangle
  // degenerate. The corners are stored by then, but index, normal and plane are not.
  if (e2.SqrLength() < 1e-6f || e1.SqrLength() < 1e-6f) return 0;
  Vector3 n;
  n.Cross(e1, e2);
  const float length = n.Length();
  // The length of the cross product is twice the triangle's area, so this also turns away long
  // edges that lie on one line.
  if (length < 1e-6f) return 0;
  m_Normal = n / length;
  m_iIndex = index;
  // Chosen so that normal . X + distance is 0 on the plane and positive in front of it: a face at
  // height 5 facing up gets -5.
  m_fPlaneDist = -m_Normal.Dot(v1);
  return 1;
}

// Tests the point against the three edges only and not against the plane, so callers pass a point
// that already lies on it.
int Face::PointInside(const Vector3& p) const
{
  const Vector3* corners[3] = {&m_Vert0, &m_Vert1, &m_Vert2};
  for (int k = 0; k < 3; ++k) {
    const Vector3& a = *corners[k];
    const Vector3 edge = *corners[(k + 1) % 3] - a;
    Vector3 inward;
    inward.Cross(m_Normal, edge);
    // The normal crossed with an edge points into the triangle. For (0,0,0), (1,0,0), (0,1,0) the
    // first edge gives (0, 1, 0), so a point at y = -0.1 is outside. The small tolerance keeps
    // points on a shared edge from slipping between two faces.
    if (inward.Dot(p) - inward.Dot(a) < -1e-5f) return 0;
  }
  return 1;
}

// One-sided: the segment must start in front of the plane or on it and end on it or behind it. The
// cheap plane tests and the results' own limit come before the costlier corner test.
int Face::RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                  CollisionResults& results) const
{
  const float s0 = m_Normal.Dot(start) + m_fPlaneDist;
  if (s0 < -1e-6f) return 0;  // the start is behind the face
  const float s1 = m_Normal.Dot(start + segment) + m_fPlaneDist;
  // Also turns away a ray that runs parallel to the plane or away from it.
  if (s1 > 1e-6f || s0 <= s1) return 0;
  const float e = -m_Normal.Dot(dir);
  // The height above the plane over the approach per unit of dir: a start 5 above, heading
  // straight down with a unit dir, gives 5. An almost parallel ray takes 0 instead of dividing by
  // a tiny number.
  const float t = std::fabs(e) > 1e-6f ? s0 / e : 0.0f;
  if (!results.CanTakeHit(t)) return 0;
  const Vector3 p = start + dir * t;
  if (!PointInside(p)) return 0;
  results.AddHit(p, m_Normal, t, m_iIndex);
  return 1;
}

// Finds where the sphere first touches the plane and takes that as the hit if it lies in the
// triangle, else tries the nearest edge point. With a scale, start, segment and radius are in
// scaled space while the stored corners are not.
int Face::SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, float radius,
                     const Vector3* scale, CollisionResults& results) const
{
  Vector3 n = m_Normal;
  float d = m_fPlaneDist;
  if (scale) {
    // Normals scale by the inverse. A scale of (2, 1, 1) turns (0.707, 0.707, 0) into about
    // (0.447, 0.894, 0), and the plane distance is taken anew from a scaled corner.
    n = UnitVector(m_Normal / *scale);
    d = -n.Dot(*scale * m_Vert0);
  }
  // The point of the sphere nearest the plane, at the start and at the end.
  const Vector3 nearest = start - n * radius;
  const float s0 = n.Dot(nearest) + d;
  const float s1 = n.Dot(nearest + segment) + d;
  // No hit when the sphere moves away, when it lies wholly behind the plane (its nearest point
  // more than a diameter behind), or when it ends short of the plane.
  if (s0 < s1 || s0 < -2 * radius || s1 > 1e-5f) return 0;

  Vector3 contact;
  float t;
  if (s0 < 0) {
    // The sphere cuts the plane already at the start.
    contact = nearest - n * s0;
    // Zero or less, with its size as the depth of the overlap: radius 1 with the centre 0.4 in
    // front of the plane gives -0.6.
    t = s0;
  } else {
    const float e = -dir.Dot(n);
    t = std::fabs(e) > 1e-5f ? s0 / e : 0.0f;
    contact = nearest + dir * t;
  }
  // Back to the unscaled space of the stored corners, which PointInside and the edge search work
  // in.
  if (scale) contact = contact / *scale;

  if (PointInside(contact)) {
    const Vector3 centre = (scale ? *scale * contact : contact) + n * radius;
    results.AddHit(centre, n, t, m_iIndex);
    return 1;
  }

  // The sphere meets the triangle at an edge: the edge point nearest the
  // plane contact, against which the sphere moves.
  const Vector3* corners[3] = {&m_Vert0, &m_Vert1, &m_Vert2};
  Vector3 edgePoint;
  float best = 0;
  for (int k = 0; k < 3; ++k) {
    const Vector3& a = *corners[k];
    Vector3 candidate;
    (*corners[(k + 1) % 3] - a).ClosestPointOnSegment(candidate, a, contact);
    const float distance = (candidate - contact).SqrLength();
    if (k == 0 || distance < best) {
      edgePoint = candidate;
      best = distance;
    }
  }
  if (scale) edgePoint = *scale * edgePoint;

  const Vector3 w = start - edgePoint;
  // Solves |w + dir * t| = radius for t, with dir of unit length. Radius 1, w = (0, 3, 0) and dir
  // = (0, -1, 0) give b = -3, g = 1 and t = 2. A positive b means the sphere is moving away from
  // the edge point.
  const float b = dir.Dot(w);
  if (b > 0) return 0;
  const float g = b * b - (w.SqrLength() - radius * radius);
  if (g <= 0) return 0;
  t = -b - std::sqrt(g);
  // Only a contact ahead is held against the segment's length; a t of 0 or less means the sphere
  // touches the edge point at the start.
  if (t > 0 && t * t > segment.SqrLength()) return 0;
  const Vector3 centre = start + dir * t;
  // The centre is one radius away from the edge point, so the division gives a unit normal.
  results.AddHit(centre, (centre - edgePoint) / radius, t, m_iIndex);
  return 1;
}

Face* NewCollisionFace(int index, const Vector3& v0, const Vector3& v1, const Vector3& v2, Face* next)
{
  Face* face = new Face();
  // A degenerate triangle yields null and next is not linked, so the caller has to keep its old
  // list head.
  if (!face->Set(index, v0, v1, v2)) {
    delete face;
    return nullptr;
  }
  face->SetNext(next);
  return face;
}

void LinkFaces(Face* last, Face* next)
{
  if (last) last->SetNext(next);
}

// ------------------------------------------------------------------- tree

CollisionTree::~CollisionTree() { Clear(); }

// The node's Delete frees everything below it and the faces, but not the node itself, so the root
// is deleted separately.
void CollisionTree::Clear()
{
  if (!m_pRoot) return;
  m_pRoot->Delete();
  delete m_pRoot;
  m_pRoot = nullptr;
}

// Takes over the faces, which are later freed through the leaves. The old tree goes first, so the
// list must not contain faces this tree already holds.
void CollisionTree::Build(Face* faces)
{
  Clear();
  // The pointers are copied out because building the nodes reorders them and rewrites the faces'
  // next links.
  std::vector<Face*> list;
  float largest = 0;
  for (Face* f = faces; f; f = f->GetNext()) {
    list.push_back(f);
    for (int k = 0; k < 3; ++k) largest = std::max(largest, f->GetVertex(k).SqrLength());
  }
  // The distance of the farthest corner from the origin; comparing squares leaves a single root to
  // take.
  m_fRadius = TYN::Sqrt(largest);
  if (m_iLeafCapacity < 2) m_iLeafCapacity = 2;
  m_pRoot = new CollisionNode();
  m_pRoot->Build(list.data(), list.data() + list.size(), m_iLeafCapacity);
}

int CollisionTree::RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                           const Vector3& inverse, CollisionResults& results)
{
  return m_pRoot ? m_pRoot->RayCast(start, segment, dir, inverse, results) : 0;
}

int CollisionTree::SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                              const Vector3& inverse, float radius, const Vector3* scale,
                              CollisionResults& results)
{
  return m_pRoot ? m_pRoot->SphereCast(start, segment, dir, inverse, radius, scale, results) : 0;
}

// The caller owns the tree, and with it the faces, until DeleteCollisionTree. An empty list gives
// null.
CollisionTree* BuildCollisionTree(Face* faces)
{
  if (!faces) return nullptr;
  CollisionTree* tree = new CollisionTree(8);
  tree->Build(faces);
  return tree;
}

void DeleteCollisionTree(CollisionTree* tree) { delete tree; }

}  // namespace TYN

// ------------------------------------------------------------------ nodes

namespace {

float Coordinate(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float Centroid(const TYN::Face* f, int axis)
{
  return (Coordinate(f->GetVertex(0), axis) + Coordinate(f->GetVertex(1), axis) +
          Coordinate(f->GetVertex(2), axis)) /
         3;
}

// The faces whose centroid on the axis is at least the split value.
long CountSideA(TYN::Face* const* begin, TYN::Face* const* end, int axis, float split)
{
  long count = 0;
  for (TYN::Face* const* f = begin; f != end; ++f) count += Centroid(*f, axis) >= split ? 1 : 0;
  return count;
}

}  // namespace

// Bounds the faces, then either keeps them as a leaf or reorders the range in place and hands its
// two parts to two children.
void CollisionNode::Build(TYN::Face** begin, TYN::Face** end, int capacity)
{
  const long n = long(end - begin);
  if (n == 0) {
    box.SetExact(0, 0, 0, 0, 0, 0);
    return;
  }
  Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
  for (TYN::Face** f = begin; f != end; ++f) {
    for (int k = 0; k < 3; ++k) {
      const Vector3& v = (*f)->GetVertex(k);
      lo.Set(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
      hi.Set(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
  }
  box.SetExact(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  // lo and hi keep the bounds without the margin, and the split below uses those.
  box.AddMargin();

  if (n <= capacity) {
    // Relinked from the array, because the old links would run on into faces that now belong to
    // other leaves.
    for (TYN::Face** f = begin; f != end; ++f) (*f)->SetNext(f + 1 != end ? *(f + 1) : nullptr);
    faces = *begin;
    return;
  }

  // The axes ranked by the extent of the faces' bounds.
  const float ex = hi.x - lo.x, ey = hi.y - lo.y, ez = hi.z - lo.z;
  int axes[3];
  // Longest axis first: extents of 4, 2 and 3 give the order x, z, y.
  if (ex > ey) {
    if (ex >= ez) {
      axes[0] = 0;
      axes[1] = ey > ez ? 1 : 2;
      axes[2] = ey > ez ? 2 : 1;
    } else {
      axes[0] = 2;
      axes[1] = 0;
      axes[2] = 1;
    }
  } else if (ey < ez) {
    axes[0] = 2;
    axes[1] = 1;
    axes[2] = 0;
  } else {
    axes[0] = 1;
    axes[1] = ex > ez ? 0 : 2;
    axes[2] = ex > ez ? 2 : 0;
  }

  // Split rules in turn, each judged on all the faces: the centres of the
  // three axes, then the mean centroid of the first axis.
  auto centre = [&](int axis) { return (Coordinate(lo, axis) + Coordinate(hi, axis)) / 2; };
  // The limit applies to the difference of the two sides: of 100 faces, 90 to 10 passes at 0.8 and
  // 91 to 9 does not.
  auto unbalanced = [&](long countA, double limit) { return std::labs(countA - (n - countA)) > limit * n; };
  int axis = axes[0];
  float split = centre(axis);
  long countA = CountSideA(begin, end, axis, split);
  if (unbalanced(countA, 0.8)) {
    axis = axes[1];
    split = centre(axis);
    countA = CountSideA(begin, end, axis, split);
  }
  if (unbalanced(countA, 0.8)) {
    axis = axes[2];
    split = centre(axis);
    countA = CountSideA(begin, end, axis, split);
  }
  TYN::Face** middle;
  if (unbalanced(countA, 0.8)) {
    double sum = 0;
    for (TYN::Face** f = begin; f != end; ++f) sum += Centroid(*f, axes[0]);
    axis = axes[0];
    split = float(sum / n);
    countA = CountSideA(begin, end, axis, split);
  }
  // A split with one side empty always fails this test, so both children get faces and the
  // recursion ends even when all the centroids coincide.
  if (unbalanced(countA, 0.9)) {
    // Dealt alternately: the faces at even positions first.
    std::vector<TYN::Face*> dealt;
    dealt.reserve(size_t(n));
    for (long i = 0; i < n; i += 2) dealt.push_back(begin[i]);
    for (long i = 1; i < n; i += 2) dealt.push_back(begin[i]);
    std::copy(dealt.begin(), dealt.end(), begin);
    // The even positions are one more when n is odd: 9 faces part into 5 and 4.
    middle = begin + (n + 1) / 2;
  } else {
    // The same test as in CountSideA, so the first part holds exactly countA faces.
    middle = std::partition(begin, end, [&](const TYN::Face* f) { return Centroid(f, axis) >= split; });
  }

  first = new CollisionNode();
  second = new CollisionNode();
  first->Build(begin, middle, capacity);
  second->Build(middle, end, capacity);
}

int CollisionNode::RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                           const Vector3& inverse, CollisionResults& results) const
{
  float t;
  if (!box.RayIntersect(start, inverse, t)) return 0;
  // A box entered farther than the nearest hit so far holds no nearer one.
  if (t > 0 && !results.CanTakeBox(t * t * segment.SqrLength())) return 0;
  if (!IsLeaf()) {
    // Both children are cast before the results are combined; a || between the calls would skip
    // the second one, which may hold the nearer hit.
    const int a = first->RayCast(start, segment, dir, inverse, results);
    const int b = second->RayCast(start, segment, dir, inverse, results);
    return a || b;
  }
  int hit = 0;
  for (const TYN::Face* f = faces; f; f = f->GetNext()) hit |= f->RayCast(start, segment, dir, results);
  return hit;
}

int CollisionNode::SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                              const Vector3& inverse, float radius, const Vector3* scale,
                              CollisionResults& results) const
{
  float t;
  if (!box.SphereIntersect(start, inverse, radius, scale, t)) return 0;
  if (!IsLeaf()) {
    const int a = first->SphereCast(start, segment, dir, inverse, radius, scale, results);
    const int b = second->SphereCast(start, segment, dir, inverse, radius, scale, results);
    return a || b;
  }
  int hit = 0;
  // Goes on after a hit, since a later face of the leaf may be struck earlier along the path.
  for (const TYN::Face* f = faces; f; f = f->GetNext()) {
    hit |= f->SphereCast(start, segment, dir, radius, scale, results);
  }
  return hit;
}

// Frees the subtree and the faces but not this node, which its parent or the tree deletes
// afterwards.
void CollisionNode::Delete()
{
  if (first) {
    first->Delete();
    delete first;
    first = nullptr;
  }
  if (second) {
    second->Delete();
    delete second;
    second = nullptr;
  }
  while (faces) {
    // Read before the face is freed, as the link is stored in it.
    TYN::Face* next = faces->GetNext();
    delete faces;
    faces = next;
  }
}
