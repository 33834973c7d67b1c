// The outline of an image rectangle's opaque pixels: an incremental convex
// hull fed ring by ring from the outside in, then thinned.
#include "render/ImageOutline.h"

#include <cmath>

#include "core/base/Error.h"

namespace {

constexpr int kPointLimit = 8;
constexpr float kEdgeEpsilon = 0.000001f;
constexpr float kShortestBase = 0.0001f;

// Whether p sees the edge v -> w from outside: it lies strictly right of the
// edge and not on the edge itself.
bool Sees(const OutlinePoint* v, const OutlinePoint* w, float px, float py)
{
  const float ex = w->x - v->x, ey = w->y - v->y;
  const float cross = (py - v->y) * ex + (px - v->x) * (v->y - w->y);
  if (cross >= kEdgeEpsilon) return false;
  if (cross >= -kEdgeEpsilon) {
    const float dot = (px - v->x) * ex - (py - v->y) * (v->y - w->y);
    if (dot >= 0 && dot <= ex * ex + ey * ey) return false;
  }
  return true;
}

OutlinePoint* NewPoint(float x, float y, OutlinePoint* next)
{
  OutlinePoint* point = new OutlinePoint;
  point->x = x;
  point->y = y;
  point->m_pNext = next;
  return point;
}

// A triple of neighbours around the closed outline; the distance of mid from
// the line prev -> next, or a negative value when prev and next coincide.
float Deviation(const OutlinePoint* prev, const OutlinePoint* mid, const OutlinePoint* next)
{
  const float dx = next->x - prev->x, dy = next->y - prev->y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > kShortestBase)) return -1;
  return std::fabs(((mid->y - prev->y) * dx + (mid->x - prev->x) * (prev->y - next->y)) / len);
}

// Visits the triples (prev, mid, next) along the list, then the two closing
// triples (last but one, last, first) and (last, first, second). The visitor
// returns true to delete mid, after which the next triple keeps the same
// prev. Returns the list's head.
template <typename Visit>
OutlinePoint* EachTriple(OutlinePoint* head, Visit visit)
{
  if (!head || !head->m_pNext || !head->m_pNext->m_pNext) return head;
  OutlinePoint* prev = head;
  OutlinePoint* mid = head->m_pNext;
  while (mid->m_pNext) {
    OutlinePoint* next = mid->m_pNext;
    if (visit(prev, mid, next)) {
      prev->m_pNext = next;
      delete mid;
    } else {
      prev = mid;
    }
    mid = next;
  }
  // (last but one, last, first): prev is the point before the last.
  if (visit(prev, mid, head)) {
    prev->m_pNext = nullptr;
    delete mid;
  } else {
    prev = mid;
  }
  // (last, first, second).
  OutlinePoint* second = head->m_pNext;
  if (second && visit(prev, head, second)) {
    delete head;
    head = second;
  }
  return head;
}

}  // namespace

int GetOutlinePointLimit() { return kPointLimit; }

int CountOutlinePoints(const OutlinePoint* outline)
{
  int count = 0;
  for (; outline; outline = outline->m_pNext) ++count;
  return count;
}

void DeleteOutline(OutlinePoint* outline)
{
  while (outline) {
    OutlinePoint* next = outline->m_pNext;
    delete outline;
    outline = next;
  }
}

OutlinePoint* AddOutlinePoint(OutlinePoint* outline, float px, float py)
{
  if (!outline) return NewPoint(px, py, nullptr);
  if (!outline->m_pNext) {
    outline->m_pNext = NewPoint(px, py, nullptr);
    return outline;
  }

  // The edges before the closing one. A run of seen edges starts at its
  // first edge's start; a point between two seen edges falls inside.
  OutlinePoint* runStart = nullptr;
  OutlinePoint* before = nullptr;  // the kept point before v
  OutlinePoint* v = outline;
  bool placed = false;
  while (v->m_pNext) {
    OutlinePoint* w = v->m_pNext;
    if (Sees(v, w, px, py)) {
      if (!runStart) {
        runStart = v;
        before = v;
      } else {
        before->m_pNext = w;
        delete v;
      }
    } else {
      if (runStart) {
        if (!placed) runStart->m_pNext = NewPoint(px, py, runStart->m_pNext);
        placed = true;
        runStart = nullptr;
      }
      before = v;
    }
    v = w;
  }

  // The closing edge, last -> first.
  OutlinePoint* last = v;
  if (Sees(last, outline, px, py)) {
    if (placed) return outline;
    if (runStart) {
      last->x = px;
      last->y = py;
    } else {
      last->m_pNext = NewPoint(px, py, nullptr);
    }
  } else if (runStart) {
    if (placed) {
      before->m_pNext = nullptr;
      delete last;
    } else {
      runStart->m_pNext = NewPoint(px, py, runStart->m_pNext);
    }
  }
  return outline;
}

OutlinePoint* RemoveCollinearPoints(OutlinePoint* outline, float threshold)
{
  return EachTriple(outline,
                    [threshold](const OutlinePoint* prev, const OutlinePoint* mid, const OutlinePoint* next) {
                      const float deviation = Deviation(prev, mid, next);
                      return deviation >= 0 && deviation < threshold;
                    });
}

OutlinePoint* ReduceOutlinePoints(OutlinePoint* outline, int limit)
{
  int count = CountOutlinePoints(outline);
  while (count > limit) {
    // The first of the least deviating points goes.
    const OutlinePoint* weakest = nullptr;
    float least = 1000000;
    EachTriple(outline, [&](const OutlinePoint* prev, const OutlinePoint* mid, const OutlinePoint* next) {
      const float deviation = Deviation(prev, mid, next);
      if (deviation >= 0 && deviation < least) {
        least = deviation;
        weakest = mid;
      }
      return false;
    });
    if (!weakest) {
      TYN::ReportErrorText("Failed to reduce the number of polygon points to less than 12");
      return outline;
    }
    outline = EachTriple(outline, [weakest](const OutlinePoint*, const OutlinePoint* mid,
                                            const OutlinePoint*) { return mid == weakest; });
    --count;
  }
  return outline;
}

OutlinePoint* BuildImageOutline(int width, int height, const unsigned char* grid)
{
  if (width <= 0 || height <= 0 || !grid) return nullptr;
  OutlinePoint* outline = nullptr;
  auto visit = [&](int column, int row) {
    if (grid[(long)row * width + column]) outline = AddOutlinePoint(outline, (float)column, (float)row);
  };
  // Rings from the outside in, each clockwise on the screen from its top
  // left.
  for (int left = 0, right = width - 1, top = 0, bottom = height - 1; left <= right && top <= bottom;
       ++left, --right, ++top, --bottom) {
    for (int x = left; x <= right; ++x) visit(x, top);
    if (top == bottom) continue;
    for (int y = top + 1; y <= bottom; ++y) visit(right, y);
    if (left == right) continue;
    for (int x = right - 1; x >= left; --x) visit(x, bottom);
    for (int y = bottom - 1; y > top; --y) visit(left, y);
  }
  if (CountOutlinePoints(outline) <= 2) return outline;
  outline = RemoveCollinearPoints(outline, 1.0f);
  if (CountOutlinePoints(outline) < 3) return outline;
  return ReduceOutlinePoints(outline, kPointLimit);
}
