/*
 * Does arithmetic on large coordinates held as a double count of thousands plus a float remainder.
 * Sums and differences work on the two parts separately and end in Normalise(), which brings the
 * remainder back into range. ToCameraRelative() subtracts the camera before it converts, so equal
 * thousands cancel before anything is narrowed to a float.
 */
#include "game/world/TwoPartScalar.h"

#include <cmath>

#include "game/world/WorldState.h"

TwoPartScalar::TwoPartScalar(float x) : low(x + 0.0f) { Normalise(); }

void TwoPartScalar::SetThousands(double thousands)
{
  high = std::floor(thousands);
  low = float((thousands - high) * 1000.0);
  // A fraction just below 1 rounds to a remainder of 1000 as a float.
  Normalise();
}

void TwoPartScalar::Normalise()
{
  // With high 5 and low -250, q is -1 and the result is 4 and 750. It is a loop because a tiny
  // negative remainder plus 1000 rounds to 1000 as a float and needs one more carry.
  float a = low;
  while (a < 0 || a >= 1000) {
    double q = std::floor(double(a / 1000.0f));
    high += double(float(q));
    a = float(std::fmod(double(a), 1000.0));
    if (a > -1000 && a < 1000 && a < 0) a += 1000;
    low = a;
  }
}

float TwoPartScalar::Value() const { return float(high) * 1000.0f + low; }

// High 12 and low 345 give 1.2 + 0.0345 = 1.2345.
float TwoPartScalar::ScaledValue() const { return float(high * 0.1) + low * 0.0001f; }

TwoPartScalar TwoPartScalar::operator+(float d) const
{
  TwoPartScalar result = *this;
  result.Add(d);
  return result;
}

TwoPartScalar TwoPartScalar::operator-(float d) const
{
  TwoPartScalar result = *this;
  result.low -= d;
  result.Normalise();
  return result;
}

TwoPartScalar TwoPartScalar::operator-(TwoPartScalar o) const
{
  TwoPartScalar result = *this;
  result -= o;
  return result;
}

TwoPartScalar TwoPartScalar::operator+=(float d)
{
  Add(d);
  return *this;
}

TwoPartScalar TwoPartScalar::operator+=(TwoPartScalar o)
{
  high += o.high;
  low += o.low;
  Normalise();
  return *this;
}

TwoPartScalar TwoPartScalar::operator-=(TwoPartScalar o)
{
  high -= o.high;
  low -= o.low;
  Normalise();
  return *this;
}

void TwoPartScalar::Add(float d)
{
  low += d;
  Normalise();
}

Vector3 BigPosition::ToCameraRelative() const
{
  const BigPosition& camera = g_WorldState.cameraWorldPos;
  return Vector3((x - camera.x).Value(), (y - camera.y).Value(), (z - camera.z).Value());
}
