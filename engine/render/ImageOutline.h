// The outline of the opaque pixels of an image rectangle: the convex hull of
// their positions, thinned to a few points, from which sprite physics shapes
// are made. The images cut the rectangle out of their alpha masks and cache
// the outline (cImage::GetOutlinePoints).
#pragma once

// One point of an outline: a pixel column and row of the grid it was built
// from. An outline is a list of these in hull order, a closed polygon (the
// last point joins the first), turning counter-clockwise in numbers (which
// is clockwise on a screen whose rows grow downward).
struct OutlinePoint {
  float x = 0, y = 0;
  OutlinePoint* m_pNext = nullptr;
};

// The outline of the nonzero cells of a width x height grid (one byte per
// cell, rows top to bottom) as a new list the caller frees (DeleteOutline), or
// null when no cell is set. The grid is walked in rings from the outside in;
// the hull is thinned of points within a pixel of the line through their
// neighbours and then reduced to at most GetOutlinePointLimit points.
OutlinePoint* BuildImageOutline(int width, int height, const unsigned char* grid);

// Merges one point into a convex outline; returns the list's head.
OutlinePoint* AddOutlinePoint(OutlinePoint* outline, float x, float y);
// Drops the points closer than threshold to the line through their
// neighbours; returns the list's head.
OutlinePoint* RemoveCollinearPoints(OutlinePoint* outline, float threshold);
// Drops the least significant points until at most limit remain; reports
// when no point can be dropped. Returns the list's head.
OutlinePoint* ReduceOutlinePoints(OutlinePoint* outline, int limit);
int CountOutlinePoints(const OutlinePoint* outline);
void DeleteOutline(OutlinePoint* outline);

// The most points an outline keeps (8); part of the images' outline cache key.
int GetOutlinePointLimit();
