// Float vectors, quaternions and matrices of the 3D scene.
//
// Conventions: a left-handed space with Y up and +Z forward; angles in
// degrees; a quaternion (w, x, y, z) rotates a vector v as q v q*; matrices
// are column-major (element of row r, column c at index 4c + r, or 3c + r)
// and are applied to column vectors, a point p as M * (p, 1).
#pragma once

class Vector3;
class Vector4;
class Quaternion;
class Matrix3;
class Matrix4;

class Vector3 {
 public:
  float x, y, z;

  Vector3() : x(0), y(0), z(0) {}
  Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  void Set(float x_, float y_, float z_)
  {
    x = x_;
    y = y_;
    z = z_;
  }

  float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  float SqrLength() const { return x * x + y * y + z * z; }
  // The square root of x² + y² + z²; 0 when the sum is not above 0.
  float Length() const;
  // Divides by the length; unchanged when the squared length is below
  // 0.000001 or exactly 1.
  void Normalize();

  // this = (a.z*b.y - a.y*b.z, a.x*b.z - a.z*b.x, a.y*b.x - a.x*b.y), the
  // usual right-handed formula for b x a; in the engine's left-handed space
  // Cross(X axis, Y axis) is (0, 0, -1).
  void Cross(const Vector3& a, const Vector3& b);
  // this = a + (b - a) * t, t not clamped.
  void Lerp(const Vector3& a, const Vector3& b, float t);
  // Projects this onto n = Cross(a, b); all zero when n is (almost) null.
  void ProjectOntoNormal(const Vector3& a, const Vector3& b);
  // This is the direction d of the segment from start to start + d; out is
  // the point of the segment closest to p.
  void ClosestPointOnSegment(Vector3& out, const Vector3& start, const Vector3& p) const;

  // this = q this q*.
  void RotateByQuaternion(const Quaternion& q);
  // The same for (x, 0, 0), (0, y, 0) or (0, 0, z): only the named
  // component is used.
  void RotateXByQuaternion(const Quaternion& q);
  void RotateYByQuaternion(const Quaternion& q);
  void RotateZByQuaternion(const Quaternion& q);

  // this = the first three components of M * (x, y, z, 1).
  void Transform(const Matrix4& m);
  // The same divided by the fourth component of the product.
  void TransformProjective(const Matrix4& m);

  Vector3 operator-() const { return Vector3(-x, -y, -z); }
  Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
  Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
  // Component by component.
  Vector3 operator*(const Vector3& o) const { return Vector3(x * o.x, y * o.y, z * o.z); }
  Vector3 operator/(const Vector3& o) const { return Vector3(x / o.x, y / o.y, z / o.z); }
  Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }
  Vector3 operator/(float f) const { return Vector3(x / f, y / f, z / f); }
  Vector3& operator+=(const Vector3& o)
  {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o)
  {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(const Vector3& o)
  {
    x *= o.x;
    y *= o.y;
    z *= o.z;
    return *this;
  }
  Vector3& operator*=(float f)
  {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  Vector3& operator/=(float f)
  {
    x /= f;
    y /= f;
    z /= f;
    return *this;
  }
  bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }
};

class Vector4 {
 public:
  float x, y, z, w;

  Vector4() : x(0), y(0), z(0), w(0) {}
  Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  void Set(float x_, float y_, float z_, float w_)
  {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
  }
  // this = M * this.
  void Transform(const Matrix4& m);
};

class Quaternion {
 public:
  float w, x, y, z;

  Quaternion() : w(1), x(0), y(0), z(0) {}
  Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

  void Set(float w_, float x_, float y_, float z_)
  {
    w = w_;
    x = x_;
    y = y_;
    z = z_;
  }
  void Identity()
  {
    w = 1;
    x = 0;
    y = 0;
    z = 0;
  }
  // Exactly (1, 0, 0, 0).
  bool IsIdentity() const { return w == 1 && x == 0 && y == 0 && z == 0; }
  Quaternion Conjugate() const { return Quaternion(w, -x, -y, -z); }

  // Euler angles in degrees (X pitch, Y yaw, Z roll) composed as qY*qX*qZ:
  // a vector is turned about Z first, then X, then Y.
  void FromEuler(float ax, float ay, float az);
  float GetEulerX() const;
  float GetEulerY() const;  // 0 to 360
  float GetEulerZ() const;  // -180 to 180

  // this = other * this (other applied after this); skipped when either
  // factor is the identity.
  void Multiply(const Quaternion& other);
  // this = this * r, r the turn by angle degrees about axis 0 = X, 1 = Y,
  // 2 = Z (the node's own axis); other axis values change nothing.
  void RotateLocal(int axis, float angle);
  float Dot(const Quaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
  // Normalised linear interpolation along the shorter way, t clamped to
  // 0 .. 1.
  void Lerp(const Quaternion& from, const Quaternion& to, float t);
  // The rotation that looks along the direction (dx, dy, dz) with a roll in
  // degrees.
  void LookAt(float dx, float dy, float dz, float roll);
  // LookAt with yaw (and pitch, when not level) snapped to multiples of
  // step degrees.
  void LookAtSnapped(float dx, float dy, float dz, float roll, float step);

  bool operator==(const Quaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

// Hamilton product a * b: b is applied first, then a.
Quaternion operator*(const Quaternion& a, const Quaternion& b);

class Matrix3 {
 public:
  float mat[9];

  Matrix3() { Identity(); }
  float& operator[](int i) { return mat[i]; }
  float operator[](int i) const { return mat[i]; }

  void Identity();
  // a, b and c become columns 0, 1 and 2.
  void SetColumns(const Vector3& a, const Vector3& b, const Vector3& c);
  // R * S: the rotation matrix of q with column c multiplied by s[c].
  void FromQuaternionScale(const Quaternion& q, const Vector3& s);
};

class Matrix4 {
 public:
  float mat[16];

  Matrix4() { Identity(); }
  float& operator[](int i) { return mat[i]; }
  float operator[](int i) const { return mat[i]; }

  void Identity();
  // Exactly the identity.
  bool IsIdentity() const;
  // All 16 elements compare equal (a NaN never equals).
  bool operator==(const Matrix4& o) const;
  bool operator!=(const Matrix4& o) const { return !(*this == o); }

  // World matrix: upper 3x3 = R * S, translation p.
  void MakeWorld(const Quaternion& q, const Vector3& p, const Vector3& s);
  // The inverse of MakeWorld(q, p, s) for a unit q (the view matrix of
  // cameras and lights).
  void MakeInverseWorld(const Quaternion& q, const Vector3& p, const Vector3& s);
  void MakeInverseWorld(const Matrix3& rot, const Vector3& p, const Vector3& s);

  // this = other * this: this is applied first, other after it.
  void Multiply(const Matrix4& other);

  // Perspective projection with a horizontal field of view in degrees; a
  // field of view of exactly 0 makes an orthographic one showing x from
  // -width to +width. flip negates the depth terms.
  void MakePerspective(float fov, float aspect, float nearZ, float farZ, float width, bool flip);
  // Off-centre projection, orthographic or perspective.
  void MakeFrustum(bool orthographic, float left, float right, float top, float bottom, float nearZ,
                   float farZ);
  // Orthographic projection (note: bottom before top).
  void MakeOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
};
