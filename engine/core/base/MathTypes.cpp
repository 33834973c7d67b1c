/*
 * Implements the vector, quaternion and matrix arithmetic for placing objects and building
 * projections. Matrices are column-major and act on column vectors, with the translation in
 * elements 12 to 14. Angles pass through the degree functions of MathCommands. Euler angles and
 * look directions become quaternions, quaternions become 3x3 rotations, and those are combined
 * with scale and position into world matrices or their inverses. Rotation formulas expect unit
 * quaternions; they do not normalise their input. In both Multiply methods the argument is applied
 * after what the object already holds.
 */
#include "core/base/MathTypes.h"

#include <cmath>

#include "core/base/MathCommands.h"

// ---------------------------------------------------------------- Vector3

float Vector3::Length() const { return TYN::Sqrt(x * x + y * y + z * z); }

void Vector3::Normalize()
{
  float sq = x * x + y * y + z * z;
  // Vectors shorter than 0.001 stay as they are, which also avoids dividing by zero.
  if (sq < 0.000001f || sq == 1.0f) return;
  float len = TYN::Sqrt(sq);
  x /= len;
  y /= len;
  z /= len;
}

// The sign is opposite to the textbook a x b: the X axis with the Y axis gives (0, 0, -1).
// Swapping the arguments flips the result. The temporaries let a or b be this vector.
void Vector3::Cross(const Vector3& a, const Vector3& b)
{
  float cx = a.z * b.y - a.y * b.z;
  float cy = a.x * b.z - a.z * b.x;
  float cz = a.y * b.x - a.x * b.y;
  x = cx;
  y = cy;
  z = cz;
}

void Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
  x = a.x + (b.x - a.x) * t;
  y = a.y + (b.y - a.y) * t;
  z = a.z + (b.z - a.z) * t;
}

// Keeps the part of this vector that lies along the normal of a and b. The normal's sign cancels
// out: (3, 4, 5) with the X and Y axes gives (0, 0, 5). Parallel a and b have no normal and give
// zero.
void Vector3::ProjectOntoNormal(const Vector3& a, const Vector3& b)
{
  Vector3 n;
  n.Cross(a, b);
  float nn = n.Dot(n);
  if (nn > 0.000001f) {
    float f = Dot(n) / nn;
    x = n.x * f;
    y = n.y * f;
    z = n.z * f;
  } else {
    x = y = z = 0;
  }
}

// This vector is the segment itself, from start to end. With (10, 0, 0) from the origin and p =
// (4, 3, 0), t is 40 / 100 and the answer (4, 0, 0). A segment of almost no length gives start.
void Vector3::ClosestPointOnSegment(Vector3& out, const Vector3& start, const Vector3& p) const
{
  float dd = Dot(*this);
  float t = dd > 0.000001f ? Dot(p - start) / dd : 0.0f;
  if (t <= 0) out = start;
  else if (t >= 1) out = start + *this;
  else out = start + *this * t;
}

// q v q* for q = (w, u): (w² - u.u) v + 2 (u.v) u + 2 w (u x v).
void Vector3::RotateByQuaternion(const Quaternion& q)
{
  float uv = q.x * x + q.y * y + q.z * z;
  float k = q.w * q.w - (q.x * q.x + q.y * q.y + q.z * q.z);
  float cx = q.y * z - q.z * y;
  float cy = q.z * x - q.x * z;
  float cz = q.x * y - q.y * x;
  float nx = k * x + 2 * uv * q.x + 2 * q.w * cx;
  float ny = k * y + 2 * uv * q.y + 2 * q.w * cy;
  float nz = k * z + 2 * uv * q.z + 2 * q.w * cz;
  x = nx;
  y = ny;
  z = nz;
}

// Rotates (x, 0, 0), which is x times the first column of the rotation matrix. The old y and z are
// ignored and overwritten; the Y and Z versions work alike on their own component.
void Vector3::RotateXByQuaternion(const Quaternion& q)
{
  float v = x;
  x = v * (q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
  y = v * 2 * (q.x * q.y + q.w * q.z);
  z = v * 2 * (q.x * q.z - q.w * q.y);
}

void Vector3::RotateYByQuaternion(const Quaternion& q)
{
  float v = y;
  x = v * 2 * (q.x * q.y - q.w * q.z);
  y = v * (q.w * q.w - q.x * q.x + q.y * q.y - q.z * q.z);
  z = v * 2 * (q.y * q.z + q.w * q.x);
}

void Vector3::RotateZByQuaternion(const Quaternion& q)
{
  float v = z;
  x = v * 2 * (q.x * q.z + q.w * q.y);
  y = v * 2 * (q.y * q.z - q.w * q.x);
  z = v * (q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z);
}

void Vector3::Transform(const Matrix4& m)
{
  const float* a = m.mat;
  float nx = a[0] * x + a[4] * y + a[8] * z + a[12];
  float ny = a[1] * x + a[5] * y + a[9] * z + a[13];
  float nz = a[2] * x + a[6] * y + a[10] * z + a[14];
  x = nx;
  y = ny;
  z = nz;
}

void Vector3::TransformProjective(const Matrix4& m)
{
  const float* a = m.mat;
  // w has to be taken before Transform overwrites x, y and z, and must not be 0.
  float w = a[3] * x + a[7] * y + a[11] * z + a[15];
  Transform(m);
  x /= w;
  y /= w;
  z /= w;
}

// ---------------------------------------------------------------- Vector4

void Vector4::Transform(const Matrix4& m)
{
  const float* a = m.mat;
  float nx = a[0] * x + a[4] * y + a[8] * z + a[12] * w;
  float ny = a[1] * x + a[5] * y + a[9] * z + a[13] * w;
  float nz = a[2] * x + a[6] * y + a[10] * z + a[14] * w;
  float nw = a[3] * x + a[7] * y + a[11] * z + a[15] * w;
  x = nx;
  y = ny;
  z = nz;
  w = nw;
}

// ------------------------------------------------------------- Quaternion

// Eight multiplications instead of sixteen.
Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
  float A = (a.w + a.x) * (b.w + b.x);
  float B = (a.z - a.y) * (b.y - b.z);
  float C = (a.w - a.x) * (b.y + b.z);
  float D = (a.y + a.z) * (b.w - b.x);
  float E = (a.x + a.z) * (b.x + b.y);
  float F = (a.x - a.z) * (b.x - b.y);
  float G = (a.w + a.y) * (b.w - b.z);
  float H = (a.w - a.y) * (b.w + b.z);
  return Quaternion(B + (-E - F + G + H) * 0.5f, A - (E + F + G + H) * 0.5f, C + (E - F + G - H) * 0.5f,
                    D + (E - F - G + H) * 0.5f);
}

// The product is Y * X * Z, so the roll about Z acts first, then the pitch about X, then the yaw
// about Y. The GetEuler methods undo this same order.
void Quaternion::FromEuler(float ax, float ay, float az)
{
  float sX = TYN::Sin(ax * 0.5f), cX = TYN::Cos(ax * 0.5f);
  float sY = TYN::Sin(ay * 0.5f), cY = TYN::Cos(ay * 0.5f);
  float sZ = TYN::Sin(az * 0.5f), cZ = TYN::Cos(az * 0.5f);
  w = cY * cX * cZ + sY * sX * sZ;
  x = cY * sX * cZ + cX * sY * sZ;
  y = cX * sY * cZ - cY * sX * sZ;
  z = cY * cX * sZ - sY * sX * cZ;
}

float Quaternion::GetEulerX() const
{
  // This is minus the sine of the pitch. Rounding can push it just past 1, where the arcsine would
  // give NaN, hence the clamp.
  float s = 2 * y * z - 2 * w * x;
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  float a = TYN::ASin(s);
  float as = std::fabs(s);
  if (as < 0.9999970197677612f) return -a;
  // Near a pole the pitch blends towards the angle of the turn about X.
  float d = 2 * TYN::ATan2(x, w);
  if (d > 90) d = 180 - d;
  else if (d < -90) d = -180 - d;
  // t falls from about 1 at the threshold to 0 at the pole, so the angle does not jump where the
  // arcsine becomes too steep to be accurate.
  float t = (1 - as) * 333333.34375f;
  return (1 - t) * d + t * (-a);
}

// Yaw from 0 to 360. With the pitch near 90 or -90 both arguments of the general arctangent
// approach 0, and yaw and roll turn about the same axis. GetEulerZ then reports just 0 or 180, and
// the remaining turn is read here from z and w.
float Quaternion::GetEulerY() const
{
  float e = 2 * (y * z - w * x);
  float f = 2 * (w * y + x * z);
  float m = 1 - 2 * (x * x + y * y);
  float g;
  if (e > 0.9999979734420776f) {
    g = 2 * TYN::ATan2(z, w);
    if (f >= 0) g += 180;
  } else if (e < -0.9999979734420776f) {
    if (m > 0) g = -2 * TYN::ATan2(z, w);
    else g = 180 - 2 * TYN::ATan2(z, w);
  } else {
    g = TYN::ATan2(f, m);
  }
  if (g < 0) g += 360;
  else if (g > 360) g -= 360;
  return g;
}

float Quaternion::GetEulerZ() const
{
  float e = 2 * (y * z - w * x);
  if (e > 0.9999979734420776f) return 2 * (w * y + x * z) >= 0 ? 180.0f : 0.0f;
  if (e < -0.9999979734420776f) return 1 - 2 * (x * x + z * z) > 0 ? 0.0f : 180.0f;
  float g = TYN::ATan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  if (g < -180) g += 360;
  else if (g > 180) g -= 360;
  return g;
}

void Quaternion::Multiply(const Quaternion& other)
{
  // Only the exact identity may be skipped: a factor with w == 1 but a
  // non-zero axis is a real (if tiny) rotation.
  if (other.IsIdentity()) return;
  if (IsIdentity()) {
    *this = other;
    return;
  }
  *this = other * *this;
}

// The new turn is the right-hand factor, so it happens about the object's own axis: 0 for X, 1 for
// Y, 2 for Z. Other values change nothing.
void Quaternion::RotateLocal(int axis, float angle)
{
  if (axis < 0 || axis > 2) return;
  float s = TYN::Sin(angle * 0.5f);
  Quaternion r(TYN::Cos(angle * 0.5f), 0, 0, 0);
  if (axis == 0) r.x = s;
  else if (axis == 1) r.y = s;
  else r.z = s;
  *this = *this * r;
}

void Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  if (from.Dot(to) < 0) {
    // From -from, the same rotation, so the way is the shorter one.
    w = (to.w + from.w) * t - from.w;
    x = (to.x + from.x) * t - from.x;
    y = (to.y + from.y) * t - from.y;
    z = (to.z + from.z) * t - from.z;
  } else {
    w = from.w + (to.w - from.w) * t;
    x = from.x + (to.x - from.x) * t;
    y = from.y + (to.y - from.y) * t;
    z = from.z + (to.z - from.z) * t;
  }
  // A rational approximation of 1 / sqrt(d), exact at d = 1.
  float d = w * w + x * x + y * y + z * z;
  // Blending unit quaternions the shorter way keeps d between 0.5 and 1, where this stays close: d
  // = 0.5 gives about 1.41421, as 1 / sqrt(0.5) does.
  float d2 = d * d;
  float k = 8 * (d + 1) * (d2 + 6 * d + 1) / (d2 * d2 + 28 * d2 * d + 70 * d2 + 28 * d + 1);
  w *= k;
  x *= k;
  y *= k;
  z *= k;
}

namespace {

// Yaw and pitch of a direction; pitched says whether the pitch came from the
// general (not level, not vertical) case.
void LookAngles(float dx, float dy, float dz, float& pitch, float& yaw, bool& pitched)
{
  // Yaw is measured from +Z towards +X, and looking up is a negative pitch: (0, 1, 1) gives yaw 0
  // and pitch -45. Only ratios matter in the general case, so the direction need not have unit
  // length.
  yaw = TYN::ATan2(dx, dz);
  pitched = false;
  if (std::fabs(dy) < 0.000001f) {
    pitch = 0;
    return;
  }
  float h = TYN::Sqrt(dx * dx + dz * dz);
  if (std::fabs(h) < 0.000001f) {
    pitch = dy > 0 ? -90.0f : 90.0f;
    return;
  }
  pitch = -TYN::ATan(dy / h);
  pitched = true;
}

}  // namespace

void Quaternion::LookAt(float dx, float dy, float dz, float roll)
{
  float pitch, yaw;
  bool pitched;
  LookAngles(dx, dy, dz, pitch, yaw, pitched);
  FromEuler(pitch, yaw, roll);
}

void Quaternion::LookAtSnapped(float dx, float dy, float dz, float roll, float step)
{
  float pitch, yaw;
  bool pitched;
  LookAngles(dx, dy, dz, pitch, yaw, pitched);
  if (step > 0.0001f) {
    yaw = (float)TYN::Round(yaw / step) * step;
    // Exact level and vertical pitches are not snapped: with a step of 60, a pitch of 90 would
    // round to 120.
    if (pitched) pitch = (float)TYN::Round(pitch / step) * step;
  }
  FromEuler(pitch, yaw, roll);
}

// ---------------------------------------------------------------- Matrix3

namespace {

// Rotation matrix of q, column-major, 3 x 3.
void RotationOf(const Quaternion& q, float r[9])
{
  // The diagonal uses the 1 - 2(...) form, which holds for a unit quaternion only.
  float w = q.w, x = q.x, y = q.y, z = q.z;
  r[0] = 1 - 2 * (y * y + z * z);
  r[1] = 2 * (x * y + w * z);
  r[2] = 2 * (x * z - w * y);
  r[3] = 2 * (x * y - w * z);
  r[4] = 1 - 2 * (x * x + z * z);
  r[5] = 2 * (w * x + y * z);
  r[6] = 2 * (w * y + x * z);
  r[7] = 2 * (y * z - w * x);
  r[8] = 1 - 2 * (x * x + y * y);
}

}  // namespace

void Matrix3::Identity()
{
  for (int i = 0; i < 9; i++) mat[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void Matrix3::SetColumns(const Vector3& a, const Vector3& b, const Vector3& c)
{
  mat[0] = a.x;
  mat[1] = a.y;
  mat[2] = a.z;
  mat[3] = b.x;
  mat[4] = b.y;
  mat[5] = b.z;
  mat[6] = c.x;
  mat[7] = c.y;
  mat[8] = c.z;
}

void Matrix3::FromQuaternionScale(const Quaternion& q, const Vector3& s)
{
  RotationOf(q, mat);
  const float sc[3] = {s.x, s.y, s.z};
  for (int c = 0; c < 3; c++)
    for (int r = 0; r < 3; r++) mat[3 * c + r] *= sc[c];
}

// ---------------------------------------------------------------- Matrix4

void Matrix4::Identity()
{
  for (int i = 0; i < 16; i++) mat[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

bool Matrix4::IsIdentity() const
{
  for (int i = 0; i < 16; i++)
    if (mat[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
  return true;
}

bool Matrix4::operator==(const Matrix4& o) const
{
  for (int i = 0; i < 16; i++)
    if (!(mat[i] == o.mat[i])) return false;
  return true;
}

// Scale acts first, then rotation, then translation, because the scale multiplies whole columns of
// the rotation.
void Matrix4::MakeWorld(const Quaternion& q, const Vector3& p, const Vector3& s)
{
  Matrix3 m;
  m.FromQuaternionScale(q, s);
  for (int c = 0; c < 3; c++) {
    for (int r = 0; r < 3; r++) mat[4 * c + r] = m.mat[3 * c + r];
    mat[4 * c + 3] = 0;
  }
  mat[12] = p.x;
  mat[13] = p.y;
  mat[14] = p.z;
  mat[15] = 1;
}

// Inverts MakeWorld without a general inverse: the rotation is transposed, so it must be free of
// scale, and no scale component may be 0. With no rotation, scale (2, 1, 1) and position (10, 0,
// 0), element 0 is 0.5 and element 12 is -5, so x = 12 maps back to 1.
void Matrix4::MakeInverseWorld(const Matrix3& rot, const Vector3& p, const Vector3& s)
{
  const float sc[3] = {s.x, s.y, s.z};
  // Row i of the upper 3x3 is column i of the rotation divided by s[i].
  for (int i = 0; i < 3; i++)
    for (int c = 0; c < 3; c++) mat[4 * c + i] = rot.mat[3 * i + c] / sc[i];
  // Needs the finished upper 3x3, since the position itself has to go through the inverse.
  for (int r = 0; r < 3; r++) mat[12 + r] = -(mat[r] * p.x + mat[4 + r] * p.y + mat[8 + r] * p.z);
  mat[3] = mat[7] = mat[11] = 0;
  mat[15] = 1;
}

void Matrix4::MakeInverseWorld(const Quaternion& q, const Vector3& p, const Vector3& s)
{
  Matrix3 r;
  RotationOf(q, r.mat);
  MakeInverseWorld(r, p, s);
}

void Matrix4::Multiply(const Matrix4& other)
{
  if (other.IsIdentity()) return;
  if (IsIdentity()) {
    *this = other;
    return;
  }
  // Computes other * this. The separate buffer is needed because the old elements of a column are
  // read for each of its four rows.
  float res[16];
  for (int c = 0; c < 4; c++) {
    for (int r = 0; r < 4; r++) {
      res[4 * c + r] = other.mat[r] * mat[4 * c] + other.mat[4 + r] * mat[4 * c + 1] +
                       other.mat[8 + r] * mat[4 * c + 2] + other.mat[12 + r] * mat[4 * c + 3];
    }
  }
  for (int i = 0; i < 16; i++) mat[i] = res[i];
}

// fov is the full horizontal angle in degrees; 0 selects a parallel view whose half width is
// width, which is otherwise unused. Depth runs from -1 at nearZ to 1 at farZ. With flip the view
// looks along -Z. A fov of 90 and an aspect of 2 give scales of 1 and 2.
void Matrix4::MakePerspective(float fov, float aspect, float nearZ, float farZ, float width, bool flip)
{
  float f = flip ? -1.0f : 1.0f;
  if (fov == 0) {
    Identity();
    mat[0] = 1 / width;
    mat[5] = aspect / width;
    mat[10] = 2 / (farZ - nearZ) * f;
    mat[14] = -(nearZ + farZ) / (farZ - nearZ);
    return;
  }
  float t = TYN::Tan(fov / 2);
  for (float& e : mat) e = 0;
  mat[0] = 1 / t;
  mat[5] = aspect / t;
  mat[10] = (nearZ + farZ) / (farZ - nearZ) * f;
  mat[11] = f;
  mat[14] = -2 * farZ * nearZ / (farZ - nearZ);
}

void Matrix4::MakeFrustum(bool orthographic, float l, float r, float t, float b, float n, float f)
{
  if (orthographic) {
    // MakeOrtho takes bottom before top, the reverse of this parameter list.
    MakeOrtho(l, r, b, t, n, f);
    return;
  }
  for (float& e : mat) e = 0;
  mat[0] = 2 * n / (r - l);
  mat[5] = 2 * n / (t - b);
  // The offsets sit in the z column because the later division by w, here equal to z, turns them
  // into constant shifts.
  mat[8] = -(l + r) / (r - l);
  mat[9] = -(t + b) / (t - b);
  mat[10] = (n + f) / (f - n);
  mat[11] = 1;
  mat[14] = -2 * f * n / (f - n);
}

// Maps each range linearly to -1 to 1, so opposite bounds must differ. For l = 0 and r = 800 the
// scale is 0.0025 and the shift -1, which puts x = 400 at 0.
void Matrix4::MakeOrtho(float l, float r, float b, float t, float n, float f)
{
  Identity();
  mat[0] = 2 / (r - l);
  mat[5] = 2 / (t - b);
  mat[10] = 2 / (f - n);
  mat[12] = -(l + r) / (r - l);
  mat[13] = -(b + t) / (t - b);
  mat[14] = -(n + f) / (f - n);
}
