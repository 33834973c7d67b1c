// Collision geometry: the box's slab tests as a table of segments, faces and
// their segment and swept-sphere tests, the tree's shape and its answers
// against a plain loop over the same faces, and the results buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "scene3d/AABB.h"
#include "scene3d/Collision.h"
#include "scene3d/CollisionResults.h"
#include "scene3d/Mesh.h"

namespace {

using TYN::Face;

// Checks the collision code with small tables of casts whose answers can be worked out by hand,
// then with random casts where two routes must agree. A cast is given as a start, a segment and,
// for faces and trees, a unit direction; boxes and trees also take the segment's reciprocal. Boxes
// report a fraction of the segment, while faces write a distance in length units into
// CollisionResults. That object carries state from one cast to the next: a kept hit lowers the
// limit that later hits must beat, so Reset comes before each independent cast.
const float kInf = std::numeric_limits<float>::infinity();

// Relies on IEEE division: a zero component becomes an infinity with the sign of the zero, so
// -0.0f gives minus infinity. The slab tests must cope with both.
Vector3 Inverse(const Vector3& v) { return Vector3(1 / v.x, 1 / v.y, 1 / v.z); }

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f)
{
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// One row of the slab table. t is the entry point as a fraction of the segment, so from z = -5
// along 10 units the face z = -1 is met at 4 / 10 = 0.4. It is not compared when hit is false.
struct SlabCase {
  const char* what;
  Vector3 start, segment;
  bool hit;
  float t;
};

TEST(AABBCastTest, RayIntersectAsATableOfSegments)
{
  AABB box;
  box.SetExact(-1, -1, -1, 1, 1, 1);
  const SlabCase cases[] = {
      {"outside, towards the box", {0, 0, -5}, {0, 0, 10}, true, 0.4f},
      {"outside, diagonal", {-5, -5, -5}, {10, 10, 10}, true, 0.4f},
      {"inside: entry behind the start", {0, 0, 0}, {0, 0, 10}, true, -0.1f},
      {"beside the box", {2, 0, -5}, {0, 0, 10}, false, 0},
      {"too short to reach it", {0, 0, -5}, {0, 0, 3}, false, 0},
      {"ending on its face", {0, 0, -5}, {0, 0, 4}, true, 1},
      {"pointing away", {0, 0, -5}, {0, 0, -10}, false, 0},
      {"grazing along the max x plane", {1, 0, -5}, {0, 0, 10}, true, 0.4f},
      {"along the min y plane", {0, -1, -5}, {0, 0, 10}, true, 0.4f},
      {"along an edge of the box", {1, 1, -5}, {0, 0, 10}, true, 0.4f},
      {"parallel just outside", {1.001f, 0, -5}, {0, 0, 10}, false, 0},
      {"zero length inside", {0, 0, 0}, {0, 0, 0}, true, -kInf},
      {"zero length on a face", {1, 0, 0}, {0, 0, 0}, true, -kInf},
      {"zero length outside", {0, 0, -5}, {0, 0, 0}, false, 0},
      {"negative zero component", {1, 0, -5}, {-0.0f, 0, 10}, true, 0.4f},
  };
  for (const SlabCase& c : cases) {
    SCOPED_TRACE(c.what);
    float t = 12345;
    // With a zero component, a start lying exactly on a slab plane makes 0 * infinity, which is
    // NaN. The grazing, edge and zero-length rows check that this neither loses the hit nor leaks
    // into t.
    EXPECT_EQ(c.hit ? 1 : 0, box.RayIntersect(c.start, Inverse(c.segment), t));
    if (c.hit) {
      EXPECT_FALSE(std::isnan(t));
      // Infinities are compared exactly, because a tolerance check would subtract two equal
      // infinities and get NaN.
      if (std::isinf(c.t)) {
        EXPECT_EQ(c.t, t);
      } else {
        EXPECT_NEAR(c.t, t, 1e-6f);
      }
    }
  }
}

// The order matters. Scaling x by 2 and then adding the radius gives a half width of 2 * 1 + 0.5 =
// 2.5, so 2.4 hits and 2.6 misses; widening first would give 3 and let 2.6 hit. Along z the near
// face moves to -1.5, hence t = 3.5 / 10 = 0.35. A negative scale swaps the box's minimum and
// maximum, which must not turn it inside out.
TEST(AABBCastTest, SphereIntersectScalesThenWidensTheBox)
{
  AABB box;
  box.SetExact(-1, -1, -1, 1, 1, 1);
  const Vector3 along(0, 0, 10);
  const Vector3 stretch(2, 1, 1), mirrored(-2, 1, 1);
  const struct {
    const char* what;
    float x;
    const Vector3* scale;
    bool hit;
    float t;
  } cases[] = {
      {"unscaled, widened by the radius", 0, nullptr, true, 0.35f},
      {"unscaled, beside", 1.6f, nullptr, false, 0},
      {"stretched along x", 2.4f, &stretch, true, 0.35f},
      {"beyond the stretch", 2.6f, &stretch, false, 0},
      {"a mirrored axis keeps its extent", 2.4f, &mirrored, true, 0.35f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float t = 0;
    EXPECT_EQ(c.hit ? 1 : 0, box.SphereIntersect(Vector3(c.x, 0, -5), Inverse(along), 0.5f, c.scale, t));
    if (c.hit) {
      EXPECT_NEAR(c.t, t, 1e-6f);
    }
  }
}

// The zero vector has no direction and must come back as zero, not NaN. Each other row must reach
// unit length, so neither a fixed cut-off for short vectors nor a squared length that underflows
// to zero will do.
TEST(UnitVectorTest, DividesByTheRealLengthHoweverShort)
{
  const struct {
    Vector3 in, out;
  } cases[] = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, 0.0005f}, {0, 0, 1}},  // shorter than 0.001
      {{0, -1e-4f, 1e-4f}, {0, -0.70710678f, 0.70710678f}},
      {{1e-30f, 0, 0}, {1, 0, 0}},  // its square is below the smallest float
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) ExpectNear(c.out, TYN::UnitVector(c.in), 1e-6f);
}

// ------------------------------------------------------------------ faces

// The triangle (-1, 1), (-1, -1), (1, 1) in the plane z = 0, facing -z as
// the near face of a box does.
struct FaceFixture : public ::testing::Test {
  void SetUp() override
  {
    // A fatal failure here keeps the test body from running on a face that was refused. The large
    // limit lets any hit in these tests be recorded.
    ASSERT_EQ(1, face.Set(3, Vector3(-1, 1, 0), Vector3(-1, -1, 0), Vector3(1, 1, 0)));
    results.Reset(1e9f);
  }
  int Ray(const Vector3& start, const Vector3& segment)
  {
    // The direction is normalised so that the recorded distance is in length units: a 4 unit
    // segment starting 2 in front of the face reports 2, not the fraction 0.5.
    return face.RayCast(start, segment, TYN::UnitVector(segment), results);
  }
  int Sphere(const Vector3& start, const Vector3& segment, float radius, const Vector3* scale = nullptr)
  {
    return face.SphereCast(start, segment, TYN::UnitVector(segment), radius, scale, results);
  }
  // Meaningful only after a cast that returned 1 since the last Reset.
  const CollisionResults::Slot& Hit() const { return results.GetSlot(0); }

  Face face;
  CollisionResults results;
};

// Only the two edges that leave vertex 0 are measured against 0.001. Corners on a line pass that
// check but span no area, so they have no normal and are refused as well.
TEST(FaceTest, SetRefusesDegenerateTrianglesAndKeepsTheEngineCrossProduct)
{
  const struct {
    const char* what;
    Vector3 v0, v1, v2;
    int accepted;
  } cases[] = {
      {"two equal corners", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},
      {"a first edge shorter than 0.001", {0, 0, 0}, {0.0009f, 0, 0}, {0, 1, 0}, 0},
      {"a second edge shorter than 0.001", {0, 0, 0}, {0, 1, 0}, {0, 0, 0.0009f}, 0},
      {"corners on a line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0},
      {"a short edge from vertex 1 to 2 does not count", {0, 0, 0}, {1, 0, 0}, {1, 0.0005f, 0}, 1},
      {"a plain triangle", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    EXPECT_EQ(c.accepted, face.Set(0, c.v0, c.v1, c.v2));
  }
  // Corners that run clockwise seen from -z (looking along +z) face +z,
  // away from that viewer.
  Face face;
  // The normal is (v2 - v0) x (v1 - v0), here (1, 0, 0) x (0, 1, 0) = (0, 0, 1). The plane
  // distance d satisfies normal . p + d = 0, so the plane z = 2 gives -2.
  ASSERT_EQ(1, face.Set(5, Vector3(0, 0, 2), Vector3(0, 1, 2), Vector3(1, 0, 2)));
  ExpectNear(Vector3(0, 0, 1), face.GetNormal());
  EXPECT_FLOAT_EQ(-2, face.GetPlaneDistance());
  EXPECT_EQ(5, face.GetIndex());
}

// The long edge is the line x = y and the inside has y > x. The point (0.000001, -0.000001) is
// just past it and still counts, so a ray aimed at a seam between faces has some tolerance. The
// slanted row reaches z = 0 after moving (2, 0, 2), a length of sqrt(8).
TEST_F(FaceFixture, SegmentsMeetOnlyTheFrontOfTheFace)
{
  const struct {
    const char* what;
    Vector3 start, segment;
    bool hit;
    float t;
  } cases[] = {
      {"from the front", {-0.5f, 0.5f, -2}, {0, 0, 4}, true, 2},
      {"from the back", {-0.5f, 0.5f, 2}, {0, 0, -4}, false, 0},
      {"starting behind, moving away", {-0.5f, 0.5f, 1}, {0, 0, 4}, false, 0},
      {"starting on the plane into the back", {-0.5f, 0.5f, 0}, {0, 0, 1}, true, 0},
      {"ending on the plane", {-0.5f, 0.5f, -2}, {0, 0, 2}, true, 2},
      {"ending short of the plane", {-0.5f, 0.5f, -2}, {0, 0, 1.5f}, false, 0},
      {"through the long edge", {0, 0, -2}, {0, 0, 4}, true, 2},
      {"a hair outside the edge", {0.000001f, -0.000001f, -2}, {0, 0, 4}, true, 2},
      {"beside the triangle", {0.5f, -0.5f, -2}, {0, 0, 4}, false, 0},
      {"at a slant", {-2.5f, 0.5f, -2}, {2, 0, 2}, true, std::sqrt(8.0f)},
      {"zero length on the plane", {-0.5f, 0.5f, 0}, {0, 0, 0}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the hit at distance 2 from the first row would stay in the buffer and turn
    // away later hits that are no nearer.
    results.Reset(1e9f);
    EXPECT_EQ(c.hit ? 1 : 0, Ray(c.start, c.segment));
    if (!c.hit) continue;
    EXPECT_NEAR(c.t, Hit().distance, 1e-5f);
    EXPECT_NEAR(0, Hit().point.z, 1e-6f);
    ExpectNear(Vector3(0, 0, -1), Hit().normal);
  }
  // A nearer hit already kept turns the face's hit away.
  results.Reset(1.5f);
  // The face is met at distance 2, beyond the limit of 1.5, so the cast must report 0 although the
  // geometry matches.
  EXPECT_EQ(0, Ray(Vector3(-0.5f, 0.5f, -2), Vector3(0, 0, 4)));
}

TEST_F(FaceFixture, ASphereStopsAtThePlaneAnEdgeOrACorner)
{
  // Head-on: the centre stops one radius in front of the plane.
  ASSERT_EQ(1, Sphere(Vector3(-0.5f, 0.5f, -3), Vector3(0, 0, 4), 0.5f));
  // The recorded point is the sphere's centre at contact, not the touching point on the face. From
  // z = -3 to -0.5 it travels 2.5.
  ExpectNear(Vector3(-0.5f, 0.5f, -0.5f), Hit().point);
  ExpectNear(Vector3(0, 0, -1), Hit().normal);
  EXPECT_NEAR(2.5f, Hit().distance, 1e-5f);

  // Moving along the face closer than its radius: it cuts the plane from
  // the start, at a negative distance.
  results.Reset(1e9f);
  ASSERT_EQ(1, Sphere(Vector3(-0.5f, 0.5f, -0.3f), Vector3(0.1f, 0, 0), 0.5f));
  // The centre starts 0.3 in front of the plane with a radius of 0.5, so it is already 0.2 too
  // deep: 0.3 - 0.5 = -0.2.
  EXPECT_NEAR(-0.2f, Hit().distance, 1e-5f);

  // Passing the corner (1, 1, 0): stopped when its surface touches it.
  results.Reset(1e9f);
  ASSERT_EQ(1, Sphere(Vector3(1.3f, 1, -3), Vector3(0, 0, 6), 0.5f));
  // The centre passes 0.3 beside the corner, so contact comes when 0.3² + z² = 0.5², at z = -0.4.
  // The normal points from the corner to the centre, (0.3, 0, -0.4) / 0.5, and not along the
  // face's own normal.
  ExpectNear(Vector3(1.3f, 1, -0.4f), Hit().point);
  ExpectNear(Vector3(0.6f, 0, -0.8f), Hit().normal);
  EXPECT_NEAR(2.6f, Hit().distance, 1e-5f);

  const struct {
    const char* what;
    Vector3 start, segment;
  } misses[] = {
      {"too far beside the corner", {2, 1, -3}, {0, 0, 6}},
      {"from behind", {-0.5f, 0.5f, 3}, {0, 0, -6}},
      {"moving away", {-0.5f, 0.5f, -1}, {0, 0, -2}},
      {"stopping short", {-0.5f, 0.5f, -3}, {0, 0, 2}},
      {"zero length away from the plane", {-0.5f, 0.5f, -3}, {0, 0, 0}},
  };
  for (const auto& c : misses) {
    SCOPED_TRACE(c.what);
    results.Reset(1e9f);
    // The first row passes 1 unit from the corner, twice the radius. The one stopping short ends
    // at z = -1, where contact would need -0.5.
    EXPECT_EQ(0, Sphere(c.start, c.segment, 0.5f));
  }
  // Zero length touching the plane: a hit where it stands.
  results.Reset(1e9f);
  EXPECT_EQ(1, Sphere(Vector3(-0.5f, 0.5f, -0.3f), Vector3(0, 0, 0), 0.5f));
}

TEST_F(FaceFixture, AScaledFaceIsMetAtItsScaledPlace)
{
  const Vector3 stretch(2, 1, 1);
  // x = -1.6 lies outside the face but inside it stretched twice along x.
  ASSERT_EQ(1, Sphere(Vector3(-1.6f, 0.5f, -3), Vector3(0, 0, 4), 0.5f, &stretch));
  // The hit is reported in the stretched frame and is not divided back into the face's own
  // coordinates.
  ExpectNear(Vector3(-1.6f, 0.5f, -0.5f), Hit().point);
  ExpectNear(Vector3(0, 0, -1), Hit().normal);

  // Unscaled, the sphere passes beside the edge x = -1.
  results.Reset(1e9f);
  // The edge is 0.6 away from the sphere's path, more than the radius of 0.5, so the hit above can
  // only come from the scale.
  EXPECT_EQ(0, Sphere(Vector3(-1.6f, 0.5f, -3), Vector3(0, 0, 4), 0.5f));
}

// ------------------------------------------------------------------- tree

// A list of faces from triangles given as nine floats each.
Face* MakeList(const std::vector<std::vector<float>>& triangles)
{
  Face* head = nullptr;
  int index = 0;
  for (const std::vector<float>& c : triangles) {
    // Each new face is put in front of the list, so the list runs in reverse order. A refused
    // triangle gives null and leaves the head as it was, but still uses up its index.
    Face* f = TYN::NewCollisionFace(index++, Vector3(c[0], c[1], c[2]), Vector3(c[3], c[4], c[5]),
                                    Vector3(c[6], c[7], c[8]), head);
    if (f) head = f;
  }
  return head;
}

// Counts only the faces hung on this node and does not descend, so it is meant for leaves.
int CountFaces(const CollisionNode* node)
{
  int n = 0;
  for (const Face* f = node->faces; f; f = f->GetNext()) ++n;
  return n;
}

// Right triangles with unit legs in the plane z = 0, each dx further along x. A dx of 2 leaves
// gaps between them, and 0 stacks them all in one place.
std::vector<std::vector<float>> Strip(int count, float dx)
{
  std::vector<std::vector<float>> triangles;
  for (int i = 0; i < count; ++i) {
    const float x = dx * i;
    triangles.push_back({x, 0, 0, x, 1, 0, x + 1, 0, 0});
  }
  return triangles;
}

TEST(CollisionTreeTest, LeavesHoldAtMostEightFaces)
{
  TYN::CollisionTree eight;
  eight.Build(MakeList(Strip(8, 2)));
  ASSERT_TRUE(eight.GetRoot()->IsLeaf());
  EXPECT_EQ(8, CountFaces(eight.GetRoot()));
  // The farthest vertex: (15, 0, 0).
  EXPECT_FLOAT_EQ(15, eight.GetRadius());

  TYN::CollisionTree nine;
  nine.Build(MakeList(Strip(9, 2)));
  const CollisionNode* root = nine.GetRoot();
  ASSERT_FALSE(root->IsLeaf());
  EXPECT_TRUE(root->first->IsLeaf());
  EXPECT_TRUE(root->second->IsLeaf());
  EXPECT_EQ(9, CountFaces(root->first) + CountFaces(root->second));
  // The root box holds every vertex with the margin.
  EXPECT_FLOAT_EQ(-1e-4f, root->box.minx);
  // The ninth triangle starts at 16 and ends at 17. The float comparison is much finer than 1e-4
  // here, so a missing margin would show.
  EXPECT_FLOAT_EQ(17 + 1e-4f, root->box.maxx);

  // Nine faces on one centroid are dealt alternately, 5 and 4.
  TYN::CollisionTree stacked;
  stacked.Build(MakeList(Strip(9, 0)));
  ASSERT_FALSE(stacked.GetRoot()->IsLeaf());
  // With identical centroids no splitting position can separate the faces, yet neither child may
  // end up empty, or the split would gain nothing.
  EXPECT_EQ(5, CountFaces(stacked.GetRoot()->first));
  EXPECT_EQ(4, CountFaces(stacked.GetRoot()->second));

  EXPECT_EQ(nullptr, TYN::BuildCollisionTree(nullptr));
  TYN::CollisionTree empty;
  empty.Build(nullptr);
  CollisionResults results;
  results.Reset(1e9f);
  const Vector3 v(0, 0, 1);
  // A tree built from no faces must still accept a cast and report a miss.
  EXPECT_EQ(0, empty.RayCast(Vector3(), v, v, Inverse(v), results));
}

// A soup of random triangles queried through the tree and through every
// face in turn: the nearest hit must be the same.
class TreeAgainstLoop : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The fixed seed makes a failure repeatable with the same build.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> place(-10, 10), size(-1.5f, 1.5f);
    std::vector<std::vector<float>> triangles;
    for (int i = 0; i < 600; ++i) {
      const float x = place(random), y = place(random), z = place(random);
      triangles.push_back({x, y, z, x + size(random), y + size(random), z + size(random), x + size(random),
                           y + size(random), z + size(random)});
    }
    // The same triangles twice: one list for the tree, one for the loop.
    tree_.Build(MakeList(triangles));
    // A face has a single next link, and the tree's leaves chain their faces through it, so the
    // loop cannot walk the list that was given to Build.
    loop_ = MakeList(triangles);
    for (int i = 0; i < 400; ++i) {
      const Vector3 a(place(random), place(random), place(random));
      const Vector3 b(place(random), place(random), place(random));
      // Both ends are spread to 15 units while the triangles stay within 11.5, so casts can start
      // or end outside the tree's box.
      casts_.push_back({a * 1.5f, (b - a) * 1.5f});
    }
  }
  void TearDown() override
  {
    while (loop_) {
      // The link has to be read before the face that holds it is deleted.
      Face* next = loop_->GetNext();
      delete loop_;
      loop_ = next;
    }
  }

  TYN::CollisionTree tree_;
  // Owned by the fixture and freed in TearDown.
  Face* loop_ = nullptr;
  struct Cast {
    Vector3 start, segment;
  };
  std::vector<Cast> casts_;
};

// Radius 0 selects the ray path and 0.7 the swept sphere. The loop combines answers with |=, which
// does not stop at the first hit, so a later, nearer face can still replace the one kept.
TEST_F(TreeAgainstLoop, RaysAndSpheresFindTheSameNearestHit)
{
  for (float radius : {0.0f, 0.7f}) {
    SCOPED_TRACE(radius);
    int hits = 0;
    for (const Cast& c : casts_) {
      const Vector3 dir = TYN::UnitVector(c.segment), inverse = Inverse(c.segment);
      CollisionResults byTree, byLoop;
      byTree.Reset(1e9f);
      byLoop.Reset(1e9f);
      int treeHit, loopHit = 0;
      if (radius == 0) {
        treeHit = tree_.RayCast(c.start, c.segment, dir, inverse, byTree);
        for (const Face* f = loop_; f; f = f->GetNext())
          loopHit |= f->RayCast(c.start, c.segment, dir, byLoop);
      } else {
        treeHit = tree_.SphereCast(c.start, c.segment, dir, inverse, radius, nullptr, byTree);
        for (const Face* f = loop_; f; f = f->GetNext()) {
          loopHit |= f->SphereCast(c.start, c.segment, dir, radius, nullptr, byLoop);
        }
      }
      ASSERT_EQ(loopHit, treeHit);
      if (!loopHit) continue;
      ++hits;
      // Only the distance is compared, since faces met equally far away may be visited in a
      // different order by the tree.
      EXPECT_FLOAT_EQ(byLoop.GetSlot(0).distance, byTree.GetSlot(0).distance);
    }
    // Guards against an empty success: if nearly all casts missed, the two sides would agree
    // without testing much.
    EXPECT_GT(hits, 50);
  }
}

// ---------------------------------------------------------------- results

TEST(CollisionResultsTest, KeepsTheNearestHitAndCarriesItToWorld)
{
  CollisionResults results;
  results.Reset(1e9f);
  results.AddHit(Vector3(0, 0, 5), Vector3(0, 0, -1), 5, 0);
  results.AddHit(Vector3(0, 0, 7), Vector3(0, 0, -1), 7, 1);
  EXPECT_FLOAT_EQ(5, results.GetSlot(0).distance);
  ASSERT_TRUE(results.Recorded());

  // A quarter turn about y carries +z to +x.
  Quaternion turn;
  turn.FromEuler(0, 90, 0);
  results.ToWorld(turn, 42, Vector3(10, 0, 0));
  // The point is turned to (5, 0, 0) and then moved by 10. The normal is a direction, so it is
  // turned but not moved.
  ExpectNear(Vector3(15, 0, 0), results.GetSlot(0).point);
  ExpectNear(Vector3(-1, 0, 0), results.GetSlot(0).normal);
  EXPECT_EQ(42u, results.GetSlot(0).objectID);
  // Only once per hit taken.
  results.ToWorld(turn, 43, Vector3(10, 0, 0));
  EXPECT_EQ(42u, results.GetSlot(0).objectID);

  // Scale correction: hits compared at their real distance in the scaled
  // frame, normals divided by the scale.
  results.Reset(1e9f);
  results.SetScale(Vector3(2, 2, 2), Vector3(0, 0, -5));
  results.AddHit(Vector3(0, 0, -1), Vector3(0, 0, -1), 4, 0);
  ExpectNear(Vector3(0, 0, -2), results.GetSlot(0).point);
  // Both ends of the cast grow with the scale: the start goes from -5 to -10 and the point from -1
  // to -2, so the distance of 4 becomes 8.
  EXPECT_FLOAT_EQ(8, results.GetSlot(0).distance);
  // Dividing by the scale leaves the normal at length 0.5; it is not normalised at this stage.
  ExpectNear(Vector3(0, 0, -0.5f), results.GetSlot(0).normal);

  // Slot numbers that hold no hit, even a negative one, read as zero values.
  EXPECT_EQ(0u, results.GetSlot(4).objectID);
  EXPECT_FLOAT_EQ(0, results.GetSlot(-1).point.x);
}

// The push runs along the normalised normal by 1e-5 of each coordinate's size plus a fixed 1e-4:
// at x = 100 that is 0.001 + 0.0001. An end point behind the plane through the final point is
// projected onto it, so (3, 0, 1) becomes (3, 0, -1), while one in front is left alone.
TEST(CollisionResultsTest, FinishPushesOffTheSurfaceAndProjectsTheEndPoint)
{
  const struct {
    const char* what;
    Vector3 point, normal, end;
    bool push;
    Vector3 pushed, slide;
  } cases[] = {
      {"through the plane, pushed",
       {0, 0, -1},
       {0, 0, -2},
       {0, 0, 1},
       true,
       {0, 0, -1 - 1e-5f - 1e-4f},
       {0, 0, -1 - 1e-5f - 1e-4f}},
      {"through the plane, not pushed", {0, 0, -1}, {0, 0, -1}, {3, 0, 1}, false, {0, 0, -1}, {3, 0, -1}},
      {"ending in front of the plane", {0, 0, -1}, {0, 0, -1}, {0, 0, -3}, false, {0, 0, -1}, {0, 0, -3}},
      {"the relative push follows each coordinate",
       {100, 0, 0},
       {1, 0, 0},
       {0, 0, 0},
       true,
       {100 + 100e-5f + 1e-4f, 0, 0},
       {100 + 100e-5f + 1e-4f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionResults results;
    results.Reset(1e9f);
    results.AddHit(c.point, c.normal, 1, 0);
    results.Finish(c.end, c.push);
    Vector3 point, normal, slide;
    results.GetFirst(point, normal, slide);
    EXPECT_EQ(1, results.GetHitCount());
    // The first row hands in a normal of length 2, so this shows that Finish brings it to unit
    // length.
    EXPECT_NEAR(1, normal.Length(), 1e-6f);
    // Within float rounding, well below the fixed push of 1e-4.
    ExpectNear(c.pushed, point, 1e-6f + std::fabs(c.pushed.x) * 2e-7f);
    // The tolerance grows with the coordinate because float spacing does: at 100 it is about
    // 2.1e-5.
    ExpectNear(c.slide, slide, 1e-6f + std::fabs(c.slide.x) * 2e-7f);
  }
}

}  // namespace
