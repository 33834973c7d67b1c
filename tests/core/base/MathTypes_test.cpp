#include <gtest/gtest.h>

#include <cmath>

#include "core/base/MathTypes.h"

namespace {

const float kEps = 1e-4f;

// Reference Hamilton product, written the long way.
Quaternion Hamilton(const Quaternion& a, const Quaternion& b)
{
  return Quaternion(
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
}

void ExpectVec(const Vector3& v, float x, float y, float z, float eps = kEps)
{
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

void ExpectQuat(const Quaternion& q, const Quaternion& r, float eps = kEps)
{
  EXPECT_NEAR(q.w, r.w, eps);
  EXPECT_NEAR(q.x, r.x, eps);
  EXPECT_NEAR(q.y, r.y, eps);
  EXPECT_NEAR(q.z, r.z, eps);
}

Quaternion Euler(float x, float y, float z)
{
  Quaternion q;
  q.FromEuler(x, y, z);
  return q;
}

Vector3 Rotated(Vector3 v, const Quaternion& q)
{
  v.RotateByQuaternion(q);
  return v;
}

}  // namespace

TEST(MathTypes, QuaternionProductMatchesHamiltonForm)
{
  Quaternion a(0.3f, -0.5f, 0.7f, 0.2f), b(-0.1f, 0.4f, 0.25f, -0.9f);
  ExpectQuat(a * b, Hamilton(a, b));
  ExpectQuat(b * a, Hamilton(b, a));
}

TEST(MathTypes, RotationIsQVQConjugate)
{
  const Quaternion qs[] = {Euler(30, 50, 70), Euler(-80, 200, 10), Euler(0, 90, 0), Euler(45, 0, 0),
                           Euler(0, 0, -120)};
  const Vector3 v(1.5f, -2.0f, 0.75f);
  for (const Quaternion& q : qs) {
    Quaternion pure(0, v.x, v.y, v.z);
    Quaternion r = Hamilton(Hamilton(q, pure), q.Conjugate());
    Vector3 got = Rotated(v, q);
    ExpectVec(got, r.x, r.y, r.z);

    // The per-axis forms agree with the full rotation of an axis vector.
    Vector3 ax(v.x, 0, 0), ay(0, v.y, 0), az(0, 0, v.z);
    Vector3 px = v, py = v, pz = v;
    px.RotateXByQuaternion(q);
    py.RotateYByQuaternion(q);
    pz.RotateZByQuaternion(q);
    Vector3 rx = Rotated(ax, q), ry = Rotated(ay, q), rz = Rotated(az, q);
    ExpectVec(px, rx.x, rx.y, rx.z);
    ExpectVec(py, ry.x, ry.y, ry.z);
    ExpectVec(pz, rz.x, rz.y, rz.z);

    // The rotation matrix (as a world matrix) does the same.
    Matrix4 m;
    m.MakeWorld(q, Vector3(0, 0, 0), Vector3(1, 1, 1));
    Vector3 t = v;
    t.Transform(m);
    ExpectVec(t, got.x, got.y, got.z);
  }
}

TEST(MathTypes, LeftHandedAxes)
{
  // Cross(X, Y) is -Z; a yaw of 90 turns +Z onto +X; a pitch of 90 turns +Z
  // down onto -Y; a roll of 90 turns +X onto +Y.
  Vector3 c;
  c.Cross(Vector3(1, 0, 0), Vector3(0, 1, 0));
  ExpectVec(c, 0, 0, -1);
  ExpectVec(Rotated(Vector3(0, 0, 1), Euler(0, 90, 0)), 1, 0, 0);
  ExpectVec(Rotated(Vector3(0, 0, 1), Euler(90, 0, 0)), 0, -1, 0);
  ExpectVec(Rotated(Vector3(1, 0, 0), Euler(0, 0, 90)), 0, 1, 0);
}

TEST(MathTypes, EulerOrderIsZThenXThenY)
{
  Quaternion q = Euler(30, 50, 70);
  Quaternion composed = Hamilton(Hamilton(Euler(0, 50, 0), Euler(30, 0, 0)), Euler(0, 0, 70));
  ExpectQuat(q, composed);
}

TEST(MathTypes, EulerRoundTripsAwayFromThePoles)
{
  struct Case {
    float x, y, z;
  } cases[] = {
      {30, 50, 70}, {0, 0, 0}, {-45, 300, -170}, {80, 10, 0}, {-80, 180, 90}, {10, 359, 179},
  };
  for (const Case& c : cases) {
    Quaternion q = Euler(c.x, c.y, c.z);
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_NEAR(q.GetEulerX(), c.x, 1e-2f);
    EXPECT_NEAR(q.GetEulerY(), c.y, 1e-2f);
    EXPECT_NEAR(q.GetEulerZ(), c.z, 1e-2f);
  }
}

TEST(MathTypes, EulerAtThePolesStaysTheSameRotation)
{
  // Straight down and straight up: the angles read back describe the same
  // orientation even where yaw and roll are not separable.
  const Quaternion qs[] = {Euler(90, 40, 0), Euler(-90, 40, 0), Euler(90, 0, 30)};
  for (const Quaternion& q : qs) {
    float x = q.GetEulerX(), y = q.GetEulerY(), z = q.GetEulerZ();
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
    Quaternion back = Euler(x, y, z);
    const Vector3 probe[] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    for (const Vector3& p : probe) {
      Vector3 a = Rotated(p, q), b = Rotated(p, back);
      ExpectVec(b, a.x, a.y, a.z, 2e-3f);
    }
  }
}

TEST(MathTypes, NormalizeAndLength)
{
  Vector3 tiny(0, 0, 0.0001f);
  tiny.Normalize();
  EXPECT_EQ(tiny, Vector3(0, 0, 0.0001f));
  Vector3 v(3, 0, 4);
  EXPECT_FLOAT_EQ(v.Length(), 5);
  v.Normalize();
  ExpectVec(v, 0.6f, 0, 0.8f);
  EXPECT_EQ(Vector3().Length(), 0);
}

TEST(MathTypes, SegmentAndProjection)
{
  const Vector3 d(10, 0, 0), start(1, 1, 1);
  struct Case {
    Vector3 p, want;
  } cases[] = {
      {Vector3(-5, 3, 0), Vector3(1, 1, 1)},   // before the start
      {Vector3(20, 0, 0), Vector3(11, 1, 1)},  // past the end
      {Vector3(4, -7, 2), Vector3(4, 1, 1)},   // along the segment
  };
  for (const Case& c : cases) {
    Vector3 out;
    d.ClosestPointOnSegment(out, start, c.p);
    ExpectVec(out, c.want.x, c.want.y, c.want.z);
  }
  Vector3 out(9, 9, 9);
  Vector3().ClosestPointOnSegment(out, start, Vector3(5, 5, 5));
  EXPECT_EQ(out, start);

  // Onto the normal of the X-Y plane (Cross(X, Y) = -Z): only z is kept.
  Vector3 p(2, 3, 4);
  p.ProjectOntoNormal(Vector3(1, 0, 0), Vector3(0, 1, 0));
  ExpectVec(p, 0, 0, 4);
  Vector3 q(2, 3, 4);
  q.ProjectOntoNormal(Vector3(1, 0, 0), Vector3(2, 0, 0));  // parallel: no normal
  EXPECT_EQ(q, Vector3(0, 0, 0));
}

TEST(MathTypes, QuaternionMultiplyOrderAndSmallRotations)
{
  Quaternion a = Euler(0, 90, 0), b = Euler(90, 0, 0);
  Quaternion q = a;
  q.Multiply(b);  // this = b * this: a first, then b
  ExpectQuat(q, Hamilton(b, a));

  // A turn so small that w rounds to exactly 1 is still a turn, on either
  // side of the product.
  Quaternion small(1.0f, 0.0002f, 0, 0);
  ASSERT_EQ(small.w, 1.0f);
  Quaternion r = a;
  r.Multiply(small);
  ExpectQuat(r, Hamilton(small, a), 1e-7f);
  EXPECT_NE(r, a);
  Quaternion s = small;
  s.Multiply(a);
  ExpectQuat(s, Hamilton(a, small), 1e-7f);
  EXPECT_NE(s, a);

  // The exact identity is skipped on either side.
  Quaternion id, t = a;
  t.Multiply(id);
  EXPECT_EQ(t, a);
  id.Multiply(a);
  EXPECT_EQ(id, a);
}

TEST(MathTypes, RotateLocalTurnsAboutOwnAxis)
{
  Quaternion q = Euler(0, 90, 0);
  q.RotateLocal(0, 90);  // own X after the yaw
  ExpectQuat(q, Hamilton(Euler(0, 90, 0), Euler(90, 0, 0)));
  Quaternion u = Euler(10, 20, 30);
  u.RotateLocal(3, 45);
  EXPECT_EQ(u, Euler(10, 20, 30));
  u.RotateLocal(-1, 45);
  EXPECT_EQ(u, Euler(10, 20, 30));
}

TEST(MathTypes, QuaternionLerp)
{
  Quaternion from = Euler(0, 0, 0), to = Euler(0, 90, 0);
  Quaternion at1, at2;
  at1.Lerp(from, to, 1);
  at2.Lerp(from, to, 2);
  EXPECT_EQ(at1, at2);
  ExpectQuat(at1, to);
  Quaternion mid;
  mid.Lerp(from, to, 0.5f);
  ExpectQuat(mid, Euler(0, 45, 0), 1e-3f);

  // Between q and -q (the same rotation) the result stays unit length and
  // the same rotation.
  Quaternion q = Euler(20, 40, 60), nq(-q.w, -q.x, -q.y, -q.z);
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    Quaternion r;
    r.Lerp(q, nq, t);
    EXPECT_NEAR(r.Dot(r), 1, 1e-4f) << t;
    EXPECT_NEAR(std::fabs(r.Dot(q)), 1, 1e-4f) << t;
  }
}

TEST(MathTypes, LookAtFacesTheDirection)
{
  const Vector3 dirs[] = {Vector3(1, 0, 0),   Vector3(0, 0, -1), Vector3(3, 4, 5),
                          Vector3(-2, -7, 1), Vector3(0, 5, 0),  Vector3(0, -5, 0)};
  for (const Vector3& d : dirs) {
    Quaternion q;
    q.LookAt(d.x, d.y, d.z, 0);
    Vector3 f = Rotated(Vector3(0, 0, 1), q);
    Vector3 n = d;
    n.Normalize();
    ExpectVec(f, n.x, n.y, n.z, 1e-3f);
  }
  // The roll turns about the view direction; level views keep +Y up.
  Quaternion level;
  level.LookAt(1, 0, 1, 0);
  ExpectVec(Rotated(Vector3(0, 1, 0), level), 0, 1, 0);
  Quaternion rolled;
  rolled.LookAt(0, 0, 1, 90);
  ExpectVec(Rotated(Vector3(1, 0, 0), rolled), 0, 1, 0);
}

TEST(MathTypes, LookAtSnapped)
{
  struct Case {
    Vector3 d;
    float step, pitch, yaw;
  } cases[] = {
      {Vector3(1, 0, 1.2f), 45, 0, 45},       // yaw 39.8 -> 45, level
      {Vector3(1, 2, 0), 30, -60, 90},        // pitch -63.4 -> -60
      {Vector3(0, 1, 0), 35, -90, 0},         // straight up: pitch kept
      {Vector3(1, 0, 1.2f), 0.00005f, 0, 0},  // step too small: no snap
  };
  for (const Case& c : cases) {
    Quaternion got, want;
    got.LookAtSnapped(c.d.x, c.d.y, c.d.z, 0, c.step);
    if (c.step > 0.0001f) want.FromEuler(c.pitch, c.yaw, 0);
    else want.LookAt(c.d.x, c.d.y, c.d.z, 0);
    ExpectQuat(got, want);
  }
}

TEST(MathTypes, MatrixMultiplyOrder)
{
  // T.Multiply(R) is R * T: translated first, then rotated.
  Matrix4 t, r;
  t.MakeWorld(Quaternion(), Vector3(1, 0, 0), Vector3(1, 1, 1));
  r.MakeWorld(Euler(0, 90, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
  t.Multiply(r);
  Vector3 p(0, 0, 0);
  p.Transform(t);
  ExpectVec(p, 0, 0, -1);  // (1,0,0) yawed 90 lands on -Z

  Matrix4 id, a = r;
  a.Multiply(id);
  EXPECT_EQ(a, r);
  id.Multiply(r);
  EXPECT_EQ(id, r);
}

TEST(MathTypes, InverseWorldUndoesWorld)
{
  struct Case {
    Quaternion q;
    Vector3 p, s;
  } cases[] = {
      {Euler(30, 50, 70), Vector3(1, 2, 3), Vector3(1, 1, 1)},
      {Euler(-10, 200, 5), Vector3(-4, 0.5f, 9), Vector3(2, 0.5f, 3)},
  };
  for (const Case& c : cases) {
    Matrix4 w, inv, inv3;
    w.MakeWorld(c.q, c.p, c.s);
    inv.MakeInverseWorld(c.q, c.p, c.s);
    Matrix3 rot;
    rot.FromQuaternionScale(c.q, Vector3(1, 1, 1));
    inv3.MakeInverseWorld(rot, c.p, c.s);
    Matrix4 prod = w;
    prod.Multiply(inv);  // inv * w
    for (int i = 0; i < 16; i++) {
      EXPECT_NEAR(prod[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
      EXPECT_NEAR(inv3[i], inv[i], 1e-6f) << i;
    }
  }
}

TEST(MathTypes, MatrixIdentityAndEquality)
{
  Matrix4 m;
  EXPECT_TRUE(m.IsIdentity());
  m[13] = -0.0f;  // -0 compares equal to 0
  EXPECT_TRUE(m.IsIdentity());
  m[13] = 1e-30f;
  EXPECT_FALSE(m.IsIdentity());
  Matrix4 n = m;
  EXPECT_TRUE(m == n);
  n[3] = NAN;
  Matrix4 o = n;
  EXPECT_FALSE(n == o);
}

TEST(MathTypes, Projections)
{
  // Perspective: a point at the near plane maps to depth -1, the far plane to
  // +1, and x at the horizontal edge of the field of view to 1.
  Matrix4 p;
  p.MakePerspective(90, 2, 1, 100, 40, false);
  EXPECT_NEAR(p[0], 1, 1e-6f);
  EXPECT_NEAR(p[5], 2, 1e-6f);
  Vector3 nearPt(1, 0.5f, 1), farPt(0, 0, 100);
  nearPt.TransformProjective(p);
  farPt.TransformProjective(p);
  ExpectVec(nearPt, 1, 1, -1);
  ExpectVec(farPt, 0, 0, 1);

  Matrix4 pf;
  pf.MakePerspective(90, 2, 1, 100, 40, true);
  EXPECT_EQ(pf[10], -p[10]);
  EXPECT_EQ(pf[11], -p[11]);
  EXPECT_EQ(pf[14], p[14]);

  // A field of view of 0: orthographic, x from -width to +width.
  Matrix4 o;
  o.MakePerspective(0, 2, 1, 101, 40, false);
  Vector3 e(40, 20, 1);
  e.Transform(o);
  ExpectVec(e, 1, 1, -1);

  // Off-centre frustum and ortho: the extents map to -1 .. 1.
  Matrix4 f;
  f.MakeFrustum(false, -2, 6, 3, -1, 1, 50);
  Vector3 lt(-2, 3, 1), rb(6 * 50, -1 * 50, 50);
  lt.TransformProjective(f);
  rb.TransformProjective(f);
  ExpectVec(lt, -1, 1, -1);
  ExpectVec(rb, 1, -1, 1);
  Matrix4 fo, mo;
  fo.MakeFrustum(true, -2, 6, 3, -1, 1, 50);
  mo.MakeOrtho(-2, 6, -1, 3, 1, 50);  // bottom, top here
  EXPECT_EQ(fo, mo);
  Vector3 c(6, -1, 50);
  c.Transform(mo);
  ExpectVec(c, 1, -1, 1);
}

TEST(MathTypes, Vector4Transform)
{
  Matrix4 m;
  m.MakeWorld(Euler(0, 90, 0), Vector3(1, 2, 3), Vector3(2, 2, 2));
  Vector4 v(0, 0, 1, 1), dir(0, 0, 1, 0);
  v.Transform(m);
  dir.Transform(m);
  EXPECT_NEAR(v.x, 3, kEps);
  EXPECT_NEAR(v.y, 2, kEps);
  EXPECT_NEAR(v.z, 3, kEps);
  EXPECT_NEAR(v.w, 1, kEps);
  EXPECT_NEAR(dir.x, 2, kEps);
  EXPECT_NEAR(dir.z, 0, kEps);
  EXPECT_EQ(dir.w, 0);
}
