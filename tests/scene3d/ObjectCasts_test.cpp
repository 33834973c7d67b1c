// The cast commands at box objects: rays and spheres as tables of casts,
// the nearest of several objects, rotated, scaled and instanced objects,
// collision switched off, the sphere slide along one, two and three walls,
// and the collision faces of the built-in shapes. Buffers go to a recording
// GL table, so no context is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/Error.h"
#include "scene3d/Collision.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectCasts.h"
#include "support/GLRecorder.h"

namespace {

// The pushes of a finished hit along a unit normal component n.
float Pushed(float value, float n) { return value + std::fabs(value) * 1e-5f * n + 1e-4f * n; }

class ObjectCastsTest : public ::testing::Test {
 protected:
  void SetUp() override { TYN::SetErrorMode(1); }
  void TearDown() override
  {
    while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  }

  static void Box(unsigned int id, float w, float h, float l, float x, float y, float z)
  {
    TYN::CreateObjectBox(id, w, h, l);
    TYN::SetObjectPosition(id, x, y, z);
  }
  static Vector3 Point(int slot)
  {
    return Vector3(TYN::GetObjectRayCastX(slot), TYN::GetObjectRayCastY(slot), TYN::GetObjectRayCastZ(slot));
  }
  static Vector3 Slide(int slot)
  {
    return Vector3(TYN::GetObjectRayCastSlideX(slot), TYN::GetObjectRayCastSlideY(slot),
                   TYN::GetObjectRayCastSlideZ(slot));
  }
  static void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 2e-6f)
  {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
  }

  tyn_test::GLRecorder recording_{tyn_test::GLRecorder::kRecordOnly};
};

struct RayCase {
  const char* what;
  unsigned int id;
  Vector3 from, to;
  unsigned int answer;
  Vector3 hit;  // before the pushes along the normal (0, 0, -1)
};

TEST_F(ObjectCastsTest, RaysAtABoxAsATableOfCasts)
{
  // A box from (-1, -1, 9) to (1, 1, 11): its near face is z = 9.
  Box(1, 2, 2, 2, 0, 0, 10);
  const RayCase cases[] = {
      {"from outside", 1, {0, 0, 0}, {0, 0, 20}, 1, {0, 0, 9}},
      {"from outside, any object", 0, {0.5f, -0.25f, 0}, {0.5f, -0.25f, 20}, 1, {0.5f, -0.25f, 9}},
      {"from inside: the faces it leaves through are one-sided", 1, {0, 0, 10}, {0, 0, 20}, 0, {}},
      {"stopping short", 1, {0, 0, 0}, {0, 0, 8.9f}, 0, {}},
      {"moving away", 1, {0, 0, 0}, {0, 0, -20}, 0, {}},
      {"grazing along the side plane x = 1", 1, {1, 0, 0}, {1, 0, 20}, 1, {1, 0, 9}},
      {"along the edge x = 1, y = 1", 1, {1, 1, 0}, {1, 1, 20}, 1, {1, 1, 9}},
      {"beside the box", 1, {1.001f, 0, 0}, {1.001f, 0, 20}, 0, {}},
      {"at a slant", 1, {-4, 0, 5}, {4, 0, 13}, 1, {0, 0, 9}},
      {"zero length outside", 1, {0, 0, 0}, {0, 0, 0}, 0, {}},
      {"zero length on the face", 1, {0, 0, 9}, {0, 0, 9}, 0, {}},
      {"very short, across the face", 1, {0.2f, 0, 8.9998f}, {0.2f, 0, 9.0003f}, 1, {0.2f, 0, 9}},
      {"an object that does not exist", 5, {0, 0, 0}, {0, 0, 20}, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer, TYN::ObjectRayCast(c.id, c.from.x, c.from.y, c.from.z, c.to.x, c.to.y, c.to.z));
    if (!c.answer) continue;
    const Vector3 pushed(c.hit.x, c.hit.y, Pushed(c.hit.z, -1));
    ExpectNear(pushed, Point(0));
    // The end lies behind the face: it rests on the pushed plane.
    ExpectNear(Vector3(c.to.x, c.to.y, pushed.z), Slide(0), 1e-5f);
    EXPECT_EQ(1, TYN::g_CollisionResults.GetHitCount());
  }
  // Slots outside 0..3 read as 0.
  EXPECT_EQ(0, TYN::GetObjectRayCastZ(4));
  EXPECT_EQ(0, TYN::GetObjectRayCastSlideX(4));
  EXPECT_EQ(0, TYN::GetObjectRayCastX(-1));
}

TEST_F(ObjectCastsTest, AnyObjectAnswersTheNearest)
{
  Box(1, 2, 2, 2, 0, 0, 10);
  Box(2, 2, 2, 2, 0, 0, 20);
  EXPECT_EQ(1u, TYN::ObjectRayCast(0, 0, 0, 0, 0, 0, 30));
  EXPECT_EQ(2u, TYN::ObjectRayCast(0, 0, 0, 30, 0, 0, 0));
  EXPECT_NEAR(Pushed(21, 1), TYN::GetObjectRayCastZ(0), 2e-6f);
  EXPECT_EQ(2u, TYN::ObjectSphereCast(0, 0, 0, 30, 0, 0, 0, 0.5f));

  // A very short cast at two faces 0.0004 and 0.0006 ahead, of an unscaled
  // and a scaled object: distances in the same units keep the nearer.
  Box(3, 2, 2, 2, 0, 0, 110);
  Box(4, 1, 1, 1, 0, 0, 110.0002f);
  TYN::SetObjectScale(4, 2, 2, 2);
  EXPECT_EQ(3u, TYN::ObjectRayCast(0, 0, 0, 108.9996f, 0, 0, 109.0004f));
}

TEST_F(ObjectCastsTest, RotatedScaledAndInstancedObjects)
{
  // 4 long, turned a quarter about y: 4 wide and 2 long.
  Box(1, 2, 2, 4, 0, 0, 10);
  TYN::SetObjectRotation(1, 0, 90, 0);
  ASSERT_EQ(1u, TYN::ObjectRayCast(1, 1.5f, 0.5f, 0, 1.5f, 0.5f, 20));
  ExpectNear(Vector3(1.5f, 0.5f, Pushed(9, -1)), Point(0), 1e-5f);
  TYN::DeleteObject(1);

  // Scaled by 2, a box of 1 answers as a box of 2.
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Box(1, 2 / scale, 2 / scale, 2 / scale, 0, 0, 10);
    TYN::SetObjectScale(1, scale, scale, scale);
    ASSERT_EQ(1u, TYN::ObjectRayCast(1, 0.5f, 0.25f, 0, 0.5f, 0.25f, 20));
    ExpectNear(Vector3(0.5f, 0.25f, Pushed(9, -1)), Point(0), 1e-5f);
    ASSERT_EQ(1u, TYN::ObjectRayCast(1, 5, 0.25f, 10, -5, 0.25f, 10));
    ExpectNear(Vector3(Pushed(1, 1), 0.25f, 10), Point(0), 1e-5f);
    ASSERT_EQ(1u, TYN::ObjectSphereCast(1, 0, 0, 0, 0, 0, 20, 0.5f));
    ExpectNear(Vector3(0, 0, Pushed(8.5f, -1)), Point(0), 1e-5f);
    TYN::DeleteObject(1);
  }

  // A stretched object: the sphere meets the stretched face.
  Box(1, 1, 2, 2, 0, 0, 10);
  TYN::SetObjectScale(1, 4, 1, 1);
  ASSERT_EQ(1u, TYN::ObjectSphereCast(1, 1.8f, 0, 0, 1.8f, 0, 20, 0.5f));
  ExpectNear(Vector3(1.8f, 0, Pushed(8.5f, -1)), Point(0), 1e-5f);

  // An instance is hit through its source's collision data.
  TYN::InstanceObject(2, 1);
  TYN::SetObjectPosition(2, 0, 0, 50);
  TYN::SetObjectScale(2, 1, 1, 1);
  EXPECT_EQ(2u, TYN::ObjectRayCast(0, 0, 0, 40, 0, 0, 60));
  ExpectNear(Vector3(0, 0, Pushed(49, -1)), Point(0), 1e-5f);
}

TEST_F(ObjectCastsTest, CollisionOffIsNeverHit)
{
  Box(1, 2, 2, 2, 0, 0, 10);
  TYN::SetObjectCollisionMode(1, 0);
  EXPECT_EQ(0u, TYN::ObjectRayCast(1, 0, 0, 0, 0, 0, 20));
  EXPECT_EQ(0u, TYN::ObjectRayCast(0, 0, 0, 0, 0, 0, 20));
  EXPECT_EQ(0u, TYN::ObjectSphereCast(1, 0, 0, 0, 0, 0, 20, 0.5f));
  TYN::SetObjectCollisionMode(1, 1);
  EXPECT_EQ(1u, TYN::ObjectRayCast(1, 0, 0, 0, 0, 0, 20));
}

TEST_F(ObjectCastsTest, SpheresAsATableOfCasts)
{
  // Spheres of radius 0.5 at the box from (-1, -1, 9) to (1, 1, 11).
  Box(1, 2, 2, 2, 0, 0, 10);
  const struct {
    const char* what;
    Vector3 from, to;
    bool hit;
    Vector3 centre, normal;  // at contact, before the pushes
  } cases[] = {
      {"head on", {0, 0, 0}, {0, 0, 20}, true, {0, 0, 8.5f}, {0, 0, -1}},
      // Past the edge x = 1: stopped where it touches it.
      {"past the edge", {1.3f, 0, 0}, {1.3f, 0, 20}, true, {1.3f, 0, 8.6f}, {0.6f, 0, -0.8f}},
      // Shorter than 0.001 and touching the edge, measured in its own length.
      {"very short", {1.3f, 0, 8.5996f}, {1.3f, 0, 8.6004f}, true, {1.3f, 0, 8.6f}, {0.6f, 0, -0.8f}},
      {"beside the edge", {1.6f, 0, 0}, {1.6f, 0, 20}, false, {}, {}},
      {"zero length apart", {0, 0, 5}, {0, 0, 5}, false, {}, {}},
      {"zero length touching the face", {0, 0, 8.7f}, {0, 0, 8.7f}, true, {0, 0, 8.5f}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.hit ? 1u : 0u,
              TYN::ObjectSphereCast(1, c.from.x, c.from.y, c.from.z, c.to.x, c.to.y, c.to.z, 0.5f));
    if (!c.hit) continue;
    const Vector3 n = c.normal;
    ExpectNear(Vector3(Pushed(c.centre.x, n.x), Pushed(c.centre.y, n.y), Pushed(c.centre.z, n.z)), Point(0),
               2e-5f);
  }
}

// ------------------------------------------------------------ sphere slide

TEST_F(ObjectCastsTest, TheSphereSlidesAlongOneWall)
{
  // The wall z = 9, 20 wide; the sphere meets it on its way and rests on it
  // below its end point.
  Box(1, 20, 20, 2, 0, 0, 10);
  ASSERT_EQ(1u, TYN::ObjectSphereSlide(1, 0, 0, 5, 3, 0, 10, 0.5f));
  const float z = Pushed(8.5f, -1);
  ExpectNear(Vector3(2.1f, 0, z), Point(0), 1e-5f);
  ExpectNear(Vector3(3, 0, z), Slide(0), 1e-5f);
  EXPECT_EQ(1, TYN::g_CollisionResults.GetHitCount());
  ExpectNear(Point(0), Point(1));
  // A slide that meets nothing answers 0 and leaves the results.
  EXPECT_EQ(0u, TYN::ObjectSphereSlide(1, 0, 0, 0, 0, 0, 5, 0.5f));
  ExpectNear(Vector3(3, 0, z), Slide(0), 1e-5f);
}

TEST_F(ObjectCastsTest, IntoACornerTheSphereFollowsTheCreaseAndAThirdWallStopsIt)
{
  // The walls x = 2 (object 2) and z = 9 (object 1); the sphere of radius
  // 0.5 heads for (4, 2, 10) and meets x = 2 first.
  Box(1, 20, 20, 2, 0, 0, 10);
  Box(2, 2, 20, 20, 3, 0, 5);
  ASSERT_EQ(2u, TYN::ObjectSphereSlide(0, 0, 0, 5, 4, 2, 10, 0.5f));
  EXPECT_EQ(2, TYN::g_CollisionResults.GetHitCount());
  EXPECT_NEAR(1.5f, TYN::GetObjectRayCastX(1), 1e-3f);  // the first wall
  EXPECT_NEAR(8.5f, TYN::GetObjectRayCastZ(2), 1e-3f);  // the second
  // Along the crease (the y axis) all the way to the end point's y.
  ExpectNear(Vector3(1.5f, 2, 8.5f), Slide(0), 1e-3f);

  // A third wall y = 1.8 stops it at its contact.
  Box(3, 20, 2, 20, 0, 2.8f, 5);
  ASSERT_EQ(2u, TYN::ObjectSphereSlide(0, 0, 0, 5, 4, 2, 10, 0.5f));
  EXPECT_EQ(3, TYN::g_CollisionResults.GetHitCount());
  ExpectNear(Vector3(1.5f, 1.3f, 8.5f), Slide(0), 1e-3f);
  ExpectNear(Point(3), Point(0));
}

// --------------------------------------------------- the built-in shapes

TEST_F(ObjectCastsTest, TheShapesFacesPointOutwardAsTheirNormals)
{
  TYN::cObject3D owner;
  cMesh box(&owner), plane(&owner);
  box.CreateBox(2, 4, 6);
  plane.CreatePlane(10, 5);
  for (cMesh* mesh : {&box, &plane}) {
    TYN::Face* faces = mesh->GetCollisionFaces(nullptr);
    int count = 0;
    const cVertexAttrib* normals = mesh->GetAttrib(1);
    for (TYN::Face* f = faces; f; f = f->GetNext(), ++count) {
      // The face's normal is the normal of its triangle's first vertex.
      const uint32_t t = uint32_t(f->GetIndex());
      const uint32_t v = mesh->GetIndices() ? mesh->GetIndices()[3 * t] : 3 * t;
      const float* n = normals->GetFloats() + 3 * v;
      ExpectNear(Vector3(n[0], n[1], n[2]), f->GetNormal());
      // For the box: away from its centre.
      if (mesh == &box) {
        EXPECT_GT(f->GetNormal().Dot(f->GetVertex(0)), 0);
      }
    }
    EXPECT_EQ(mesh == &box ? 12 : 4, count);
    while (faces) {
      TYN::Face* next = faces->GetNext();
      delete faces;
      faces = next;
    }
  }
  // The plane's first two triangles face -z, the last two +z.
  const cVertexAttrib* normals = plane.GetAttrib(1);
  EXPECT_EQ(-1, normals->GetFloats()[3 * 0 + 2]);
  EXPECT_EQ(1, normals->GetFloats()[3 * 6 + 2]);
}

}  // namespace
