/*
 * Checks cameras and the camera commands against a device size and virtual resolution set by hand.
 * A camera computes its projection matrix and its six frustum planes only when they are read, and
 * flag bits record what is still due and what has changed. Many tests therefore change a setting,
 * read the flags or the results, and rely on that order. The fixture gives each test a camera
 * table with ID 1 free and no current camera. Cameras outside the table take part too, since the
 * calls for all cameras reach them as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathCommands.h"
#include "scene3d/Camera.h"
#include "support/TestSupport.h"

using TYN::cCamera;

namespace {

// The tangent of half the default 70 degree field of view.
constexpr double kCameraTan35 = 0.7002075382097097;

using tyn_test::LastError;

// A camera whose construction-time settings can be chosen, for the
// orthographic and off-centre paths.
class TestCamera : public cCamera {
 public:
  // A field of view of 0 selects the orthographic projection. Both dirty bits have to go in with
  // it, or a matrix or plane computed earlier would still be returned.
  void MakeOrthographic()
  {
    m_fFOV = 0;
    m_iCameraFlags |= kProjDirty | kPlanesDirty;
  }
  // The extents come in the order left, right, top, bottom, so (-1, 3, 1.5, -0.5) has its top
  // above its bottom. The kOffCentre bit makes the projection use them, and the dirty bits force
  // matrix and planes to be computed again.
  void MakeOffCentre(float l, float r, float t, float b)
  {
    m_fLeft = l;
    m_fRight = r;
    m_fTop = t;
    m_fBottom = b;
    m_iCameraFlags |= kOffCentre | kProjDirty | kPlanesDirty;
  }
  float Top() const { return m_fTop; }
};

// The fixture owns the cameras that tests enter in the table: an ID listed in m_Ids is removed and
// its camera deleted in TearDown. Cameras declared inside a test never enter the table and need no
// ID.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    // 1280 / 800 gives new cameras the aspect 1.6 that the expected matrices rest on.
    TYN::SetDeviceSize(1280, 800);
    // With 100 x 100 the middle of the screen is (50, 50). Tests that need other edges set their
    // own resolution.
    TYN::SetVirtualResolutionRaw(100, 100);
    TYN::SetCurrentCamera(nullptr);
    // The IDs are the test's own: camera 1 of an engine started earlier in
    // the program waits outside the table.
    m_pKeptCamera = TYN::g_Cameras.RemoveItem(1);
  }
  void TearDown() override
  {
    // The test's cameras go first, because one of them may hold ID 1, which the kept camera takes
    // back below.
    for (unsigned int id : m_Ids) delete TYN::g_Cameras.RemoveItem(id);
    // The current camera may be one of those just deleted, so the pointer must not outlive this
    // step.
    TYN::SetCurrentCamera(nullptr);
    if (m_pKeptCamera) TYN::g_Cameras.AddItem(m_pKeptCamera, 1);
  }
  // Null when the table had no camera 1, and then TearDown puts nothing back.
  cCamera* m_pKeptCamera = nullptr;
  // A camera entered in the camera table under the ID.
  TestCamera* Add(unsigned int id)
  {
    TestCamera* c = new TestCamera();
    TYN::g_Cameras.AddItem(c, id);
    m_Ids.push_back(id);
    return c;
  }
  std::vector<unsigned int> m_Ids;
};

void ExpectCameraVec(const Vector3& v, const Vector3& w, float eps = 1e-3f)
{
  EXPECT_NEAR(v.x, w.x, eps);
  EXPECT_NEAR(v.y, w.y, eps);
  EXPECT_NEAR(v.z, w.z, eps);
}

// A perspective projection over the range 1 to 1000 with these scales of x
// and y: depth (1000 + 1) / 999 and -2 x 1000 / 999, w from z.
void ExpectPerspective(const Matrix4& m, float scaleX, float scaleY)
{
  // Elements 10 and 14 map the range to depths -1 to 1: at z = 1, 1.002002 - 2.002002 = -1, and at
  // z = 1000, (1002.002 - 2.002) / 1000 = 1. The 1 in element 11 copies z into w for that
  // division.
  const float want[16] = {scaleX, 0, 0, 0, 0, scaleY, 0, 0, 0, 0, 1.0020020f, 1, 0, 0, -2.0020020f, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-5f) << "element " << i;
}

// Signed distance of the point from plane i: the normals face inward, so 0 or more is the inner
// side. The call also brings that plane up to date and clears its dirty bit, which the flag tests
// rely on.
float PlaneSide(cCamera& c, unsigned int i, const Vector3& p)
{
  Vector3 n;
  float d;
  c.GetFrustumPlane(i, n, d);
  return n.Dot(p) + d;
}

}  // namespace

TEST_F(CameraTest, NewCamera)
{
  cCamera c;
  EXPECT_EQ(c.GetFOV(), 70);
  EXPECT_EQ(c.GetNearRange(), 1);
  EXPECT_EQ(c.GetFarRange(), 1000);
  EXPECT_FLOAT_EQ(c.GetAspect(), 1.6f);
  // 0x4 marks the projection as due, and 0x3f0 is one bit for each plane, 0x10 shifted left by the
  // plane's index.
  EXPECT_EQ(c.GetCameraFlags(), 0x3f4u);

  // Horizontal field of view: element 0 is 1 / tan(35), element 5 the
  // aspect times that.
  ExpectPerspective(c.GetProjMatrix(), 1.4281480f, 2.2850368f);
  // Reading the matrix swapped 0x4 for 0x2, due for changed. The planes were not read, so their
  // six bits stay.
  EXPECT_EQ(c.GetCameraFlags(), 0x3f2u);
}

// A width or height of 0 gives the aspect 1 instead of a division by zero or an aspect of 0,
// either of which would spoil the matrix and the corners.
TEST_F(CameraTest, AspectWithoutADeviceSizeStaysFinite)
{
  struct Case {
    int w, h;
    float aspect;
  } cases[] = {{800, 0, 1}, {0, 0, 1}, {0, 600, 1}, {400, 800, 0.5f}};
  for (const Case& k : cases) {
    TYN::SetDeviceSize(k.w, k.h);
    cCamera c;
    EXPECT_EQ(c.GetAspect(), k.aspect) << k.w << "x" << k.h;
    const Matrix4& p = c.GetProjMatrix();
    for (int i = 0; i < 16; i++) EXPECT_TRUE(std::isfinite(p[i])) << i;
    Vector3 corners[4];
    c.GetFrustumCorners(10, corners);
    // The sum is finite only if all three coordinates are, since an infinity or NaN carries
    // through it.
    for (const Vector3& v : corners) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
  }
}

// Whatever the kind of projection and the camera's place, a point is inside
// all six planes exactly when view and projection put it inside the clip
// cube; and the corners of a cross-section lie on the side planes.
TEST_F(CameraTest, PlanesAgreeWithProjection)
{
  enum Kind { kPerspective, kOrtho, kOffCentre };
  struct Case {
    Kind kind;
    Vector3 pos, angles;
  } cases[] = {
      {kPerspective, Vector3(0, 0, 0), Vector3(0, 0, 0)},
      {kPerspective, Vector3(5, -3, 8), Vector3(20, 130, -15)},
      {kOrtho, Vector3(1, 2, 3), Vector3(-30, 45, 10)},
      {kOffCentre, Vector3(0, 0, 0), Vector3(0, 0, 0)},
      {kOffCentre, Vector3(-4, 1, 2), Vector3(10, -70, 5)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "case kind " << k.kind);
    TestCamera c;
    c.SetRange(2, 60);
    if (k.kind == kOrtho) c.MakeOrthographic();
    if (k.kind == kOffCentre) c.MakeOffCentre(-1, 3, 1.5f, -0.5f);
    c.SetLocalPosition(k.pos);
    c.SetLocalRotationEuler(k.angles.x, k.angles.y, k.angles.z);
    Matrix4 view;
    c.GetViewMatrix(view);
    const Matrix4 proj = c.GetProjMatrix();

    // Both counters guard against an empty pass: the grid must yield points inside the volume and
    // points outside it.
    int inside = 0, checked = 0;
    // The grid is 20 x 17 x 14 points. Its z runs from -10 to 66.7, so it reaches behind the eye,
    // before the near range 2 and past the far range 60.
    for (float x = -70; x <= 70; x += 7.3f)
      for (float y = -50; y <= 50; y += 6.1f)
        for (float z = -10; z <= 70; z += 5.9f) {
          Vector3 local(x, y, z), world = local;
          world.RotateByQuaternion(c.GetLocalRotation());
          world += k.pos;
          Vector3 v = world;
          v.Transform(view);
          // The point was carried from camera space to the world by the camera's turn and place,
          // so the view matrix has to bring back the starting coordinates.
          ExpectCameraVec(v, local, 1e-2f);
          Vector4 h(v, 1);
          h.Transform(proj);
          // Dividing by a negative w would mirror a point from behind the eye into the view. An
          // orthographic w does not depend on depth, so there such points are checked as well.
          if (h.w <= 0 && k.kind != kOrtho) continue;  // behind the eye
          float nx = h.x / h.w, ny = h.y / h.w, nz = h.z / h.w;
          // The largest absolute coordinate decides: below 1 the point is inside the clip cube on
          // all three axes.
          float m = std::fmax(std::fabs(nx), std::fmax(std::fabs(ny), std::fabs(nz)));
          if (std::fabs(m - 1) < 0.02f) continue;  // too close to a face to call
          bool in = true;
          for (unsigned int i = 0; i < 6; i++) in = in && PlaneSide(c, i, world) >= 0;
          EXPECT_EQ(in, m < 1) << x << " " << y << " " << z;
          inside += in;
          checked++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_GT(checked - inside, 0);

    // Cross-section corners: left-bottom, left-top, right-bottom, right-top.
    Vector3 corners[4];
    c.GetFrustumCorners(30, corners);
    // The pairs follow the corner order and give the plane indexes: 2 left, 3 right, 4 bottom, 5
    // top. The other two, 0 and 1, are near and far.
    const unsigned int sides[4][2] = {{2, 4}, {2, 5}, {3, 4}, {3, 5}};
    for (int i = 0; i < 4; i++) {
      EXPECT_NEAR(PlaneSide(c, sides[i][0], corners[i]), 0, 1e-3f) << i;
      EXPECT_NEAR(PlaneSide(c, sides[i][1], corners[i]), 0, 1e-3f) << i;
    }
  }
}

TEST_F(CameraTest, NearPlaneAndPlaneIndexes)
{
  cCamera c;
  c.SetLocalPosition(1, 2, 3);
  c.SetLocalRotationEuler(0, 90, 0);
  // On the near plane: one unit along +X from (1, 2, 3).
  EXPECT_EQ(PlaneSide(c, 0, Vector3(2, 7, -4)), 0);
  // The quarter turn about Y points the view along +X, so the far plane lies at x = 1 + 1000. The
  // tolerance is wider because floats are coarser at that size.
  EXPECT_NEAR(PlaneSide(c, 1, Vector3(1001, 2, 3)), 0, 1e-2f);
  Vector3 n5, n9;
  float d5, d9;
  c.GetFrustumPlane(5, n5, d5);
  c.GetFrustumPlane(9, n9, d9);  // above 5 counts as 5
  EXPECT_EQ(n5, n9);
  EXPECT_EQ(d5, d9);
  // Only the planes asked for were recomputed: 2, 3 and 4 are still due.
  EXPECT_EQ(c.GetCameraFlags() & cCamera::kPlanesDirty, 0x1c0u);
}

TEST_F(CameraTest, PlanesFollowAMovedCamera)
{
  cCamera c;
  EXPECT_EQ(PlaneSide(c, 0, Vector3(0, 0, 1)), 0);
  c.SetLocalPosition(0, 0, 10);  // no world read in between
  // The plane read itself has to notice the move: the near plane is now at 10 + 1 = 11, though
  // plane 0 was already computed for the old place.
  EXPECT_EQ(PlaneSide(c, 0, Vector3(0, 0, 11)), 0);
  Vector3 corners[4];
  c.GetFrustumCorners(1, corners);
  EXPECT_EQ(corners[0].z, 11);
}

// Each case starts with matrix and planes up to date and the changed bits cleared, so the flags
// show what that one action set. The cases share one camera and depend on their order, as the flip
// carries over from one to the next.
TEST_F(CameraTest, ChangeFlags)
{
  cCamera c;
  c.GetProjMatrix();
  for (unsigned int i = 0; i < 6; i++) PlaneSide(c, i, Vector3());
  cCamera::ClearAllViewChanged();
  cCamera::ClearAllProjChanged();
  EXPECT_EQ(c.GetCameraFlags(), 0u);

  // 0x3f1 is view changed (0x1) plus all planes due. A new range or aspect gives 0x3f4, since 0x2
  // follows only when the matrix is read. A flip sets 0x8 and 0x2 at once and leaves the planes
  // alone, and repeating it reports no change.
  struct Case {
    const char* what;
    std::function<void()> act;
    unsigned int flags;
  } cases[] = {
      {"moved",
       [&] {
         c.SetLocalPosition(1, 0, 0);
         c.UpdateWorldTransform();
       },
       0x3f1},
      {"range", [&] { c.SetRange(3, 30); }, 0x3f4},
      {"aspect", [&] { cCamera::SetAllAspectRatio(2); }, 0x3f4},
      {"flip on", [&] { cCamera::SetAllFlipVertical(1); }, 0xa},
      {"flip on again", [&] { cCamera::SetAllFlipVertical(1); }, 0x8},
      {"flip off", [&] { cCamera::SetAllFlipVertical(0); }, 0x2},
  };
  for (const Case& k : cases) {
    k.act();
    EXPECT_EQ(c.GetCameraFlags(), k.flags) << k.what;
    c.GetProjMatrix();
    for (unsigned int i = 0; i < 6; i++) PlaneSide(c, i, Vector3());
    cCamera::ClearAllViewChanged();
    cCamera::ClearAllProjChanged();
    // The flipped bit is a state and not a change mark, so it survives the clearing and is masked
    // out.
    EXPECT_EQ(c.GetCameraFlags() & ~cCamera::kFlipped, 0u) << k.what;
  }
}

// A negative near value becomes 0, and a far value below the near one is raised to it, so (5, 2)
// gives 5 and 5. Near 0 is accepted here, while the command SetCameraRange rejects it.
TEST_F(CameraTest, SetRangeClamps)
{
  struct Case {
    float n, f, wantN, wantF;
  } cases[] = {{-3, 100, 0, 100}, {5, 2, 5, 5}, {0.5f, 50, 0.5f, 50}};
  for (const Case& k : cases) {
    cCamera c;
    c.SetRange(k.n, k.f);
    EXPECT_EQ(c.GetNearRange(), k.wantN);
    EXPECT_EQ(c.GetFarRange(), k.wantF);
  }
}

// The aspect is held to 0.0001 to 10000. NaN must end at the lower bound, which a clamp only does
// if its comparisons send an unordered value there.
TEST_F(CameraTest, AspectForAllCameras)
{
  TestCamera a, b;
  const float top = a.Top();
  struct Case {
    float in, want;
  } cases[] = {{0, 0.0001f}, {-5, 0.0001f}, {20000, 10000}, {2.5f, 2.5f}, {NAN, 0.0001f}};
  for (const Case& k : cases) {
    cCamera::SetAllAspectRatio(k.in);
    EXPECT_EQ(a.GetAspect(), k.want);
    EXPECT_EQ(b.GetAspect(), k.want);
  }
  EXPECT_EQ(a.Top(), top);  // the extents stay
  cCamera::SetAllAspectRatio(2.5f);
  // Only the y scale follows the aspect: 1.428148 x 2.5 = 3.57037. The x scale is fixed by the
  // horizontal field of view.
  ExpectPerspective(a.GetProjMatrix(), 1.4281480f, 3.5703700f);
}

TEST_F(CameraTest, VerticalFlip)
{
  cCamera c;
  const Matrix4 plain = c.GetProjMatrix();
  cCamera::SetAllFlipVertical(1);
  // The second call must change nothing: the argument sets the state and does not toggle it.
  cCamera::SetAllFlipVertical(1);
  Matrix4 flipped = c.GetProjMatrix();
  EXPECT_EQ(flipped[5], -plain[5]);
  EXPECT_EQ(flipped[9], -plain[9]);
  flipped[5] = plain[5];
  flipped[9] = plain[9];
  EXPECT_EQ(flipped, plain);  // nothing else changes

  // A projection recomputed while flipped comes out flipped too.
  c.SetRange(1, 1000);
  EXPECT_EQ(c.GetProjMatrix()[5], -plain[5]);
  cCamera::SetAllFlipVertical(0);
  EXPECT_EQ(c.GetProjMatrix(), plain);

  // Off-centre: element 9 carries the vertical offset and flips with it.
  TestCamera o;
  o.MakeOffCentre(-1, 3, 2, -0.5f);
  const Matrix4 op = o.GetProjMatrix();
  // A centred camera has 0 here, where a sign change would not show. The extents 2 and -0.5 are
  // not symmetric, so the check below has a value to flip.
  ASSERT_NE(op[9], 0);
  cCamera::SetAllFlipVertical(1);
  EXPECT_EQ(o.GetProjMatrix()[9], -op[9]);
  cCamera::SetAllFlipVertical(0);
}

TEST_F(CameraTest, CameraListLinksNewestFirst)
{
  auto list = [] {
    std::vector<cCamera*> v;
    for (cCamera* p = cCamera::GetFirstCamera(); p; p = p->GetNextCamera()) v.push_back(p);
    return v;
  };
  // Cameras made before the test (camera 1 of a started engine) come after
  // the new ones.
  const std::vector<cCamera*> before = list();
  // Builds the expected list: the test's cameras in the given order, followed by those that
  // existed before.
  auto then = [&before](std::vector<cCamera*> newest) {
    newest.insert(newest.end(), before.begin(), before.end());
    return newest;
  };
  auto a = std::make_unique<cCamera>();
  auto b = std::make_unique<cCamera>();
  auto c = std::make_unique<cCamera>();
  EXPECT_EQ(list(), then({c.get(), b.get(), a.get()}));
  // The removals cover different places in the list: b between two others, then c at the head,
  // then a as the last of the new ones.
  b.reset();
  EXPECT_EQ(list(), then({c.get(), a.get()}));
  c.reset();
  EXPECT_EQ(list(), then({a.get()}));
  a.reset();
  EXPECT_EQ(list(), before);
}

TEST_F(CameraTest, DefaultCamera)
{
  // CreateDefaultCamera enters its camera under ID 1 itself, so the ID is noted here for TearDown
  // to delete it.
  m_Ids.push_back(1);
  TYN::CreateDefaultCamera();
  cCamera* c = TYN::g_Cameras.GetItem(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(TYN::GetCurrentCamera(), c);
  EXPECT_EQ(c->GetWorldPosition(), Vector3(0, 10, -20));
  Vector3 f(0, 0, 1);
  f.RotateByQuaternion(c->GetWorldRotation());
  // The direction from the camera at (0, 10, -20) to the origin.
  Vector3 want(0, -10, 20);
  want.Normalize();
  ExpectCameraVec(f, want, 1e-5f);
  // The origin is in the middle of the screen.
  EXPECT_NEAR(TYN::GetScreenXFrom3D(0, 0, 0), 50, 1e-3f);
  EXPECT_NEAR(TYN::GetScreenYFrom3D(0, 0, 0), 50, 1e-3f);
}

TEST_F(CameraTest, ScreenFrom3D)
{
  EXPECT_EQ(TYN::GetScreenXFrom3D(0, 0, 10), 0);  // no current camera
  EXPECT_EQ(TYN::GetScreenYFrom3D(0, 0, 10), 0);
  cCamera* c = Add(1);
  TYN::SetCurrentCamera(c);
  TYN::SetVirtualResolutionRaw(1024, 768);
  // The field of view is horizontal, so at depth 10 the right edge is at x = 10t, about 7.0, and
  // the top edge at y = 10t / 1.6, about 4.4. Half of that to the left, -5t, lands at 512 - 256 =
  // 256.
  const float t = kCameraTan35, u = t / 1.6f;
  struct Case {
    Vector3 p;
    float x, y;
  } cases[] = {
      {Vector3(0, 0, 10), 512, 384},       {Vector3(10 * t, 0, 10), 1024, 384},  // right edge of the view
      {Vector3(-5 * t, 0, 10), 256, 384},  {Vector3(0, 10 * u, 10), 512, 0},     // top: screen y grows down
      {Vector3(0, -20 * u, 20), 512, 768},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(TYN::GetScreenXFrom3D(k.p.x, k.p.y, k.p.z), k.x, 0.05f);
    EXPECT_NEAR(TYN::GetScreenYFrom3D(k.p.x, k.p.y, k.p.z), k.y, 0.05f);
  }
  // Seen from camera 1's place and turn.
  c->SetLocalPosition(100, 0, 0);
  // After this turn the camera looks along +X and its right is the world's -Z, so a point at z =
  // -10t, 10 units ahead, falls on the right edge.
  c->SetLocalRotationEuler(0, 90, 0);
  EXPECT_NEAR(TYN::GetScreenXFrom3D(110, 0, 0), 512, 0.05f);
  EXPECT_NEAR(TYN::GetScreenXFrom3D(110, 0, -10 * t), 1024, 0.05f);
}

TEST_F(CameraTest, CommandsOnACamera)
{
  const unsigned int id = 7;
  Add(id);
  TYN::SetCameraPosition(id, 1, 2, 3);
  EXPECT_EQ(TYN::GetCameraX(id), 1);
  EXPECT_EQ(TYN::GetCameraY(id), 2);
  EXPECT_EQ(TYN::GetCameraZ(id), 3);

  TYN::SetCameraRotation(id, 0, 90, 0);
  EXPECT_NEAR(TYN::GetCameraAngleX(id), 0, 1e-3f);
  EXPECT_NEAR(TYN::GetCameraAngleY(id), 90, 1e-3f);
  EXPECT_NEAR(TYN::GetCameraAngleZ(id), 0, 1e-3f);
  TYN::MoveCameraLocalZ(id, 10);  // along the world's +X now
  EXPECT_NEAR(TYN::GetCameraX(id), 11, 1e-4f);
  // The camera's own X now points along the world's -Z, so z goes from 3 to 3 - 2 = 1.
  TYN::MoveCameraLocalX(id, 2);
  EXPECT_NEAR(TYN::GetCameraZ(id), 1, 1e-4f);
  TYN::MoveCameraLocalY(id, -2);
  EXPECT_NEAR(TYN::GetCameraY(id), 0, 1e-4f);

  // The quaternion is not normalized, so w reads back as 2.
  TYN::SetCameraRotationQuat(id, 2, 0, 0, 0);  // stored as given
  EXPECT_EQ(TYN::GetCameraQuatW(id), 2);
  TYN::SetCameraRotationQuat(id, 0.5f, 0.5f, -0.5f, 0.5f);
  EXPECT_EQ(TYN::GetCameraQuatX(id), 0.5f);
  EXPECT_EQ(TYN::GetCameraQuatY(id), -0.5f);
  EXPECT_EQ(TYN::GetCameraQuatZ(id), 0.5f);

  // Starts again from no turn. Local turns about Y, then X, then Z read back as the same three
  // angles; turns do not commute, so another order would give another rotation.
  TYN::SetCameraRotation(id, 0, 0, 0);
  TYN::RotateCameraLocalY(id, 90);
  TYN::RotateCameraLocalX(id, 30);
  TYN::RotateCameraLocalZ(id, 10);
  EXPECT_NEAR(TYN::GetCameraAngleY(id), 90, 1e-3f);
  EXPECT_NEAR(TYN::GetCameraAngleX(id), 30, 1e-3f);
  EXPECT_NEAR(TYN::GetCameraAngleZ(id), 10, 1e-3f);

  TYN::SetCameraRange(id, 2, 500);
  cCamera* c = TYN::g_Cameras.GetItem(id);
  EXPECT_EQ(c->GetNearRange(), 2);
  EXPECT_EQ(c->GetFarRange(), 500);

  // The getters answer local values.
  cCamera parent;
  parent.SetLocalPosition(100, 0, 0);
  parent.AddChild(c);
  TYN::SetCameraPosition(id, 1, 0, 0);
  EXPECT_EQ(TYN::GetCameraX(id), 1);
  EXPECT_EQ(c->GetWorldPosition().x, 101);
  // The parent is a local that ends with this test, while the child lives on in the table until
  // TearDown, so the link is cut first.
  c->RemoveFromParent();
}

TEST_F(CameraTest, SetCameraRangeErrors)
{
  Add(1);
  // The values are checked before the camera is looked up: ID 99 with near 0 gets the message
  // about the near value. Near equal to far is an error too, and a rejected call leaves the range
  // at 1 to 1000.
  struct Case {
    unsigned int id;
    float n, f;
    const char* message;
  } cases[] = {
      {1, 0, 100, "Failed to set camera range, near value must be greater than 0."},
      {1, -0.5f, 100, "Failed to set camera range, near value must be greater than 0."},
      {1, 100, 100, "Failed to set camera range, near value must be less than far value."},
      {99, 0, 100, "Failed to set camera range, near value must be greater than 0."},
      {99, 1, 100, "Failed to set range for camera 99 - camera does not exist"},
  };
  for (const Case& k : cases) {
    TYN::SetCameraRange(k.id, k.n, k.f);
    EXPECT_EQ(LastError(), k.message);
    EXPECT_EQ(TYN::g_Cameras.GetItem(1)->GetNearRange(), 1);
    EXPECT_EQ(TYN::g_Cameras.GetItem(1)->GetFarRange(), 1000);
  }
}

TEST_F(CameraTest, MissingCameraMessages)
{
  // The ID is above 2147483647, so printing it as a signed 32-bit number would give -294967296 and
  // fail the comparison.
  const unsigned int id = 4000000000u;  // printed unsigned
  struct Get {
    float (*f)(unsigned int);
    const char* prefix;
  } gets[] = {
      {TYN::GetCameraX, "Failed to get x for camera "},
      {TYN::GetCameraY, "Failed to get y for camera "},
      {TYN::GetCameraZ, "Failed to get z for camera "},
      {TYN::GetCameraAngleX, "Failed to get angle x for camera "},
      {TYN::GetCameraAngleY, "Failed to get angle y for camera "},
      {TYN::GetCameraAngleZ, "Failed to get angle z for camera "},
      {TYN::GetCameraQuatW, "Failed to get quat w for camera "},
      {TYN::GetCameraQuatX, "Failed to get quat x for camera "},
      {TYN::GetCameraQuatY, "Failed to get quat y for camera "},
      {TYN::GetCameraQuatZ, "Failed to get quat z for camera "},
  };
  for (const Get& g : gets) {
    EXPECT_EQ(g.f(id), 0);
    EXPECT_EQ(LastError(), std::string(g.prefix) + "4000000000 - camera does not exist");
  }
  // These commands take different arguments, so each is wrapped in a callable, while the getters
  // share one signature and fit a plain function pointer.
  struct Set {
    std::function<void()> f;
    std::string message;
  } sets[] = {
      {[] { TYN::SetCameraPosition(5, 1, 2, 3); }, "Failed to set position for camera 5"},
      {[] { TYN::SetCameraRotation(5, 1, 2, 3); }, "Failed to set rotation for camera 5"},
      {[] { TYN::SetCameraRotationQuat(5, 1, 0, 0, 0); }, "Failed to set rotation quat for camera 5"},
      {[] { TYN::MoveCameraLocalX(5, 1); }, "Failed to set move local x for camera 5"},
      {[] { TYN::MoveCameraLocalY(5, 1); }, "Failed to set move local y for camera 5"},
      {[] { TYN::RotateCameraLocalX(5, 1); }, "Failed to set rotate local x for camera 5"},
      {[] { TYN::RotateCameraLocalY(5, 1); }, "Failed to set rotate local y for camera 5"},
      {[] { TYN::RotateCameraLocalZ(5, 1); }, "Failed to set rotate local z for camera 5"},
  };
  for (const Set& s : sets) {
    s.f();
    EXPECT_EQ(LastError(), s.message + " - camera does not exist");
  }
  // Checked apart from the table because this message spells "Camera" with a capital in its
  // ending, and the comparison is exact.
  TYN::MoveCameraLocalZ(5, 1);
  EXPECT_EQ(LastError(), "Failed to set move local z for camera 5 - Camera does not exist");
}
