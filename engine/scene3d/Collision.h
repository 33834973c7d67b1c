// The collision geometry of 3D objects: the collision triangle TYN::Face with
// its segment and swept-sphere tests, and TYN::CollisionTree, a tree of boxes
// over an object's faces that the ray and sphere casts query.
//
// Every query runs in the object's local space: the casts carry the query
// in and the results out (ObjectCasts.cpp). A query is given the start S, the
// segment vector V (the cast runs from S to S + V), its unit direction D and
// the inverse segment vector I = (1 / V.x, 1 / V.y, 1 / V.z), whose infinite
// components the box tests take as parallel slabs. Hits go into the results
// buffer (CollisionResults.h). Main thread only.
#pragma once

#include "core/base/MathTypes.h"
#include "scene3d/AABB.h"

class CollisionResults;

namespace TYN {

// V divided by its length: a unit vector however short V is (zero stays
// zero). Unlike Vector3::Normalize, which leaves vectors shorter than 0.001
// as they are.
Vector3 UnitVector(const Vector3& v);

// One collision triangle. Faces are one-sided: only a motion from the front
// (the side the normal points to) to the back meets a face.
class Face final {
 public:
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  virtual Face* GetNext() const { return m_pNext; }
  void SetNext(Face* next) { m_pNext = next; }

  // Stores the corners; refuses (0) a triangle whose edge from vertex 0 to
  // vertex 1 or 2 is shorter than 0.001, or whose corners lie on a line.
  // Otherwise the normal is (v1 - v0) x (v2 - v0) with the engine's cross
  // product, normalised, and the answer 1.
  int Set(int index, const Vector3& v0, const Vector3& v1, const Vector3& v2);
  // Whether a point of the face's plane lies inside the triangle or within
  // 1e-5 of its edges.
  int PointInside(const Vector3& p) const;

  // The segment S .. S + V (unit direction D) against the face; a hit is
  // offered to the results with its point, the normal and its distance
  // along D.
  int RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
              CollisionResults& results) const;
  // A sphere of the radius swept along the segment. `scale`, when given,
  // scales the face per axis (the object's world scale), the sphere keeping
  // its shape. A hit gives the sphere's centre at contact.
  int SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, float radius,
                 const Vector3* scale, CollisionResults& results) const;

  const Vector3& GetVertex(int k) const { return k == 0 ? m_Vert0 : k == 1 ? m_Vert1 : m_Vert2; }
  const Vector3& GetNormal() const { return m_Normal; }
  // d with normal . x + d = 0 on the face's plane.
  float GetPlaneDistance() const { return m_fPlaneDist; }
  int GetIndex() const { return m_iIndex; }

 private:
  Vector3 m_Vert0, m_Vert1, m_Vert2;
  Vector3 m_Normal;
  float m_fPlaneDist = 0;
  int m_iIndex = 0;
  Face* m_pNext = nullptr;
};

// What a collision shape answers.
class CollisionObject {
 public:
  virtual ~CollisionObject() = default;
  // Takes ownership of the list of faces.
  virtual void Build(Face* faces) = 0;
  virtual int RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                      const Vector3& inverse, CollisionResults& results) = 0;
  virtual int SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir,
                         const Vector3& inverse, float radius, const Vector3* scale,
                         CollisionResults& results) = 0;
};

}  // namespace TYN

// One box of a collision tree: an inner node owns its two children, a leaf
// its list of faces.
struct CollisionNode {
  AABB box;
  TYN::Face* faces = nullptr;      // a leaf's list
  CollisionNode* first = nullptr;  // an inner node's children
  CollisionNode* second = nullptr;

  bool IsLeaf() const { return first == nullptr; }
  // Builds the node over the faces [begin, end), leaves holding at most
  // `capacity` faces.
  void Build(TYN::Face** begin, TYN::Face** end, int capacity);
  int RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir, const Vector3& inverse,
              CollisionResults& results) const;
  int SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, const Vector3& inverse,
                 float radius, const Vector3* scale, CollisionResults& results) const;
  // Deletes the children and the faces below this node.
  void Delete();
};

namespace TYN {

class CollisionTree : public CollisionObject {
 public:
  // Leaves hold at most `leafCapacity` faces (at least 2).
  explicit CollisionTree(int leafCapacity = 8) : m_iLeafCapacity(leafCapacity) {}
  ~CollisionTree() override;
  CollisionTree(const CollisionTree&) = delete;
  CollisionTree& operator=(const CollisionTree&) = delete;

  // Replaces the tree with one over the faces; the bounding radius becomes
  // the largest distance of a face vertex from the origin.
  void Build(Face* faces) override;
  int RayCast(const Vector3& start, const Vector3& segment, const Vector3& dir, const Vector3& inverse,
              CollisionResults& results) override;
  int SphereCast(const Vector3& start, const Vector3& segment, const Vector3& dir, const Vector3& inverse,
                 float radius, const Vector3* scale, CollisionResults& results) override;

  float GetRadius() const { return m_fRadius; }
  int GetLeafCapacity() const { return m_iLeafCapacity; }
  const CollisionNode* GetRoot() const { return m_pRoot; }

 private:
  void Clear();

  float m_fRadius = 0;
  int m_iLeafCapacity;
  CollisionNode* m_pRoot = nullptr;
};

// --- what the collision geometry supplies to meshes and objects ---

// Hangs `next` behind the face at the end of a list.
void LinkFaces(Face* last, Face* next);
// A tree over the list of faces (leaves of 8), which it then owns; null for
// no faces.
CollisionTree* BuildCollisionTree(Face* faces);
void DeleteCollisionTree(CollisionTree* tree);

}  // namespace TYN
