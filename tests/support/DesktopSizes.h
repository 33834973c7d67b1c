// What a window and the display take on a desktop of any size, worked out
// from their rules in whole numbers, for tests that meet the screen they
// run on: the client size that a window may have there, and the 4:3
// picture in the middle of a target with its bars either side (or above
// and below).
#pragma once

#include <ostream>

namespace tyn_test {

struct Size {
  int width, height;
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Area {
  int x, y, width, height;
  bool operator==(const Area& o) const
  {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Size& s)
{
  return out << s.width << " x " << s.height;
}
inline std::ostream& operator<<(std::ostream& out, const Area& a)
{
  return out << a.width << " x " << a.height << " at (" << a.x << ", " << a.y << ")";
}

// The client size that a window asked for gets on the desktop: at most the
// desktop less 15 pixels across and 80 down; a larger one is shrunk with its
// aspect kept to the side that meets its limit first, the other side's
// fraction dropped. The window works this out in single-precision floats,
// which land on the same here for sizes such as 1024 x 768 and 3072 x 2048,
// not for every size: 3000 x 2000 on a 1280 x 582 desktop gets 752 x 502.
inline Size ShrunkToDesktop(Size asked, Size desktop)
{
  const long most = desktop.width - 15, mostDown = desktop.height - 80;
  const long w = asked.width, h = asked.height;
  // w / h against most / mostDown, cross-multiplied.
  if (w * mostDown > most * h) {
    if (w > most) return {int(most), int(most * h / w)};
  } else if (h > mostDown) {
    return {int(mostDown * w / h), int(mostDown)};
  }
  return asked;
}

// The largest centred 4:3 area of a target, in its pixels. It takes the whole
// of the target's side that is short for 4:3, and 4/3 (or 3/4) of that along
// the other, the fraction dropped or taken up to the next pixel, whichever
// is even or odd as the target's side there is, so that the two bars are
// alike and whole; a half pixel of bar (only when that 4/3 is whole and of
// the other parity) goes to the even neighbour.
inline Area Letterboxed4x3(Size target)
{
  const int w = target.width, h = target.height;
  // The picture's side from the target's other side, and a bar from what the
  // picture leaves of the target's side.
  auto side = [](int other, int numerator, int denominator, int parityOf) {
    const int down = other * numerator / denominator;
    const int up = down + (other * numerator % denominator != 0);
    return down % 2 == parityOf % 2 ? down : up;
  };
  auto bar = [](int leftOver) {
    const int half = leftOver / 2;
    return leftOver % 2 == 0 || half % 2 == 0 ? half : half + 1;
  };
  if (3 * w > 4 * h) {
    const int across = side(h, 4, 3, w);
    return {bar(w - across), 0, across, h};
  }
  if (3 * w < 4 * h) {
    const int down = side(w, 3, 4, h);
    return {0, bar(h - down), w, down};
  }
  return {0, 0, w, h};
}

}  // namespace tyn_test
