// The outline of the opaque pixels of an image rectangle, from which sprite
// physics shapes are made. The builder comes with the 2D scene; for now it
// has its call surface (pending/ImageOutline.cpp).
#pragma once

// One point of an outline, in pixels of the grid it was built from.
struct cOutlinePoint {
  float x = 0, y = 0;
  cOutlinePoint* m_pNext = nullptr;
};

// The outline of the nonzero cells of a width x height grid (one byte per
// cell, rows top to bottom) as a new list the caller frees node by node, or
// null when no cell is set.
cOutlinePoint* BuildImageOutline(int width, int height, const unsigned char* grid);

// The most points an outline keeps (8); part of the images' outline cache key.
int GetOutlinePointLimit();
