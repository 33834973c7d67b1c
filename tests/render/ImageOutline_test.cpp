// Outlines of small masks: the hull of the opaque pixels, thinned of points
// within a pixel of their neighbours' line and reduced to the point limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Error.h"
#include "render/ImageOutline.h"
#include "support/TestSupport.h"

namespace {

// Checks outline building and point reduction. The small cases compare points exactly, so the
// starting point and the direction count as well as the shape, while the disc is judged by its
// properties. Text rows become a byte mask, the builder returns a linked list, and Take turns that
// list into a vector. The reduction tests skip the builder and feed it chains made by List.
typedef std::vector<std::pair<float, float>> Points;

// A mask from rows of text: 'X' opaque, anything else clear.
std::vector<unsigned char> Mask(const std::vector<std::string>& rows)
{
  std::vector<unsigned char> mask;
  for (const std::string& row : rows)
    for (char c : row) mask.push_back(c == 'X' ? 1 : 0);
  return mask;
}

// Takes ownership: the points are copied before DeleteOutline frees the list, so the caller's
// pointer is dead afterwards. A null outline gives an empty vector.
Points Take(OutlinePoint* outline)
{
  Points points;
  for (const OutlinePoint* p = outline; p; p = p->m_pNext) points.push_back({p->x, p->y});
  DeleteOutline(outline);
  return points;
}

// The width comes from the first row, so there must be at least one row and all must be equally
// long; Mask does not pad.
Points Outline(const std::vector<std::string>& rows)
{
  const std::vector<unsigned char> mask = Mask(rows);
  return Take(BuildImageOutline((int)rows[0].size(), (int)rows.size(), mask.data()));
}

// Links the points from last to first, so the head is the first point and the last node's next
// pointer is null.
OutlinePoint* List(const Points& points)
{
  OutlinePoint* head = nullptr;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    OutlinePoint* p = new OutlinePoint;
    p->x = it->first;
    p->y = it->second;
    p->m_pNext = head;
    head = p;
  }
  return head;
}

TEST(ImageOutline, SmallMasks)
{
  // Points are pixel coordinates, clockwise on screen with y down. In the full 3 x 3, (2, 0) lies
  // about 1.41 from the line (0, 0) to (2, 2) and stays; in the full 2 x 2, (1, 0) is only 0.71
  // off and goes.
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Points want;
  } cases[] = {
      {"empty", {"...", "...", "..."}, {}},
      {"one pixel", {"...", ".X.", "..."}, {{1, 1}}},
      {"two pixels, not thinned", {"X..", "...", "..X"}, {{0, 0}, {2, 2}}},
      {"full 3 x 3", {"XXX", "XXX", "XXX"}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"full 5 x 4", {"XXXXX", "XXXXX", "XXXXX", "XXXXX"}, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}},
      // Every corner lies within a pixel of its neighbours' line.
      {"full 2 x 2", {"XX", "XX"}, {{0, 0}, {1, 1}}},
      {"one row", {".....", "XXXXX", "....."}, {{4, 1}, {0, 1}}},
      {"one column", {".X.", ".X.", ".X.", ".X."}, {{1, 0}, {1, 3}}},
      {"concave L", {"X..", "X..", "XXX"}, {{0, 0}, {2, 2}, {0, 2}}},
      {"concave cross", {"..X..", "..X..", "XXXXX", "..X..", "..X.."}, {{2, 0}, {4, 2}, {2, 4}, {0, 2}}},
      {"hole", {"XXXX", "X..X", "X..X", "XXXX"}, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
      {"inner ring only", {".....", ".XXX.", ".X.X.", ".XXX.", "....."}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Outline(c.rows), c.want) << c.what;
}

TEST(ImageOutline, DiscKeepsAtMostEightPointsOnItsRim)
{
  const int size = 41, centre = 20, radius = 20;
  std::vector<unsigned char> mask(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      mask[y * size + x] = (x - centre) * (x - centre) + (y - centre) * (y - centre) <= radius * radius;
  const Points points = Take(BuildImageOutline(size, size, mask.data()));
  // The turning check below needs three points: with two, the point after next is the first again
  // and the product is 0.
  ASSERT_GE(points.size(), 3u);
  EXPECT_LE(points.size(), 8u);
  for (size_t i = 0; i < points.size(); ++i) {
    const float x = points[i].first, y = points[i].second;
    EXPECT_TRUE(mask[int(y) * size + int(x)]) << i;
    EXPECT_GE(std::hypot(x - centre, y - centre), radius - 1.0f) << i;
    // Convex, turning the same way at every point.
    const auto& b = points[(i + 1) % points.size()];
    const auto& c = points[(i + 2) % points.size()];
    EXPECT_GT((b.first - x) * (c.second - y) - (b.second - y) * (c.first - x), 0) << i;
  }
}

TEST(ImageOutline, ReductionDropsTheLeastSignificantPointFirst)
{
  // (4, -1) and (4, 9) both lie one unit off their neighbours' line; the
  // first in list order goes first.
  const Points hexagon = {{0, 0}, {4, -1}, {8, 0}, {8, 8}, {4, 9}, {0, 8}};
  struct Case {
    int limit;
    Points want;
  } cases[] = {
      {6, hexagon},
      {5, {{0, 0}, {8, 0}, {8, 8}, {4, 9}, {0, 8}}},
      {4, {{0, 0}, {8, 0}, {8, 8}, {0, 8}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(ReduceOutlinePoints(List(hexagon), c.limit)), c.want) << c.limit;
}

TEST(ImageOutline, ReductionWithoutAnyLineReportsAndKeepsThePoints)
{
  TYN::SetErrorMode(1);
  // Equal neighbours span no line to measure a distance from, so no point can be chosen for
  // removal.
  const Points same = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
  EXPECT_EQ(Take(ReduceOutlinePoints(List(same), 3)), same);
  EXPECT_EQ(tyn_test::LastError(), "Failed to reduce the number of polygon points to less than 12");
}

}  // namespace
