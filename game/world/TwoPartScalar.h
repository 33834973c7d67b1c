// World coordinates far beyond a float's reach: per axis a count of
// thousands of scene units (a double) and a remainder below 1000 (a float).
// One scene unit is a metre, so the high part counts kilometres. Only
// differences of world positions are ever turned into floats.
#pragma once

#include "core/base/MathTypes.h"

class TwoPartScalar {
 public:
  TwoPartScalar() = default;
  explicit TwoPartScalar(float x);

  // From a value counted in thousands of scene units.
  void SetThousands(double thousands);
  // Carries the remainder into the thousands until 0 <= low < 1000; a
  // remainder that is not a number stays as it is.
  void Normalise();

  // high x 1000 + low, in single precision.
  float Value() const;
  // The value / 10000, for the far pass.
  float ScaledValue() const;

  // A distance goes into the remainder only, then the result is normalised.
  TwoPartScalar operator+(float d) const;
  TwoPartScalar operator-(float d) const;
  TwoPartScalar operator-(TwoPartScalar o) const;
  TwoPartScalar operator+=(float d);
  TwoPartScalar operator+=(TwoPartScalar o);
  TwoPartScalar operator-=(TwoPartScalar o);
  void Add(float d);

  double high = 0;
  float low = 0;
};

class BigPosition {
 public:
  // The position relative to the game's camera world position, at full
  // scale: each axis subtracted in two parts, then converted.
  Vector3 ToCameraRelative() const;

  TwoPartScalar x, y, z;
};

// The high parts of a position: the kilometre cell it lies in.
struct PositionKey {
  double x, y, z;
};
