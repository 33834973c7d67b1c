// The texture generator: fractal noise pictures for the sky and the planet
// surfaces. A small grid of colour cells is doubled in both directions level
// by level, each new cell the average of its neighbours plus a random offset
// whose amplitude the owner halves at every level, on a grid that wraps
// around at its edges. The work is done in calls of at most `budget` cells,
// so that it spreads over frames; the finished grid is written into an image
// memblock, which becomes an engine image.
//
// Image memblock, little-endian: int32 width, int32 height, int32 bits per
// pixel (32), then the pixels in rows from y = 0, each red, green, blue,
// alpha; 12 + 4 x width x height bytes in all.
#pragma once

#include <cstdint>
#include <vector>

// Colour channels, unlimited while generating; clamped to 0..255 only when
// written out.
struct TextureCell {
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
};

struct TextureGenerator {
  // Empties the grids and the offsets, zeroes the stage, progress, cursors
  // and sub-phase, sets the amplitude to 255 and gives the memblock back.
  // The stage count, the targets and the budget stay, and so does the
  // storage of the grids and the offsets, for the next texture.
  void Reset();
  // Empties the grids and the offsets of both (sizes 0) and takes the
  // other's storage of them, giving this one's to it: a generator made anew
  // in place of another goes on in the storage that one had.
  void TakeStorage(TextureGenerator& from);
  // The grid becomes w x h zero cells.
  void Resize(int32_t w, int32_t h);
  // The cell of the grid at the wrapped position.
  TextureCell GetCell(int32_t x, int32_t y) const;
  // Of the doubled grid: stores the cell at the wrapped position.
  void SetCell(int32_t x, int32_t y, const TextureCell& cell);
  // Of the doubled grid: per channel the sum of the four neighbours of (x, y)
  // divided by 4, truncated toward zero.
  TextureCell Average4(int32_t x, int32_t y) const;
  // The offset at the wrapped position of the offset grid.
  int32_t GetOffset(int32_t x, int32_t y) const;
  // One piece of work of one doubling level of grid's cells (the owner
  // passes itself): the random offsets, the zeroed doubled grid, the copy,
  // centre and edge passes, the copy back. True when a level has just been
  // completed.
  bool Refine(TextureGenerator& grid, int32_t amplitude);

  int32_t width = 0;
  int32_t height = 0;
  std::vector<TextureCell> cells;  // cell (x, y) at x + width * y
  int32_t nextWidth = 0;
  int32_t nextHeight = 0;
  std::vector<TextureCell> nextCells;  // the doubled grid
  std::vector<int32_t> offsets;        // one per cell of the doubled grid
  int32_t offsetWidth = 0;
  int32_t offsetHeight = 0;
  int32_t stage = 0;       // of the owner's pipeline
  int32_t stageCount = 0;  // of the owner's pipeline
  int32_t progress = 0;    // cells done in the current pass, or pixels written
  int32_t targetWidth = 2048;
  int32_t targetHeight = 2048;
  int32_t amplitude = 255;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t subPhase = 0;  // 0 copy, 1 centres, 2 edges, 3 copy back
  int32_t budget = 51200;
  uint32_t memblock = 0;  // of the written image; 0 when none
};

// Writes up to the grid's budget of pixels into the image memblock, the
// first call creating it; true when every pixel is written.
bool WriteImageMemblock(TextureGenerator& grid, uint32_t memblock);
// The image from the memblock, clamped at its edges; the memblock is given
// back to the registry and the holder's ID cleared.
void MakeImageFromMemblock(uint32_t& memblock, uint32_t image);
// The standard conversions between RGB (0..255) and HSL (hue in degrees,
// saturation and lightness 0..1); each RGB channel truncated toward zero.
void HslToRgb(double hue, double saturation, double lightness, int32_t& red, int32_t& green, int32_t& blue);
void RgbToHsl(int32_t red, int32_t green, int32_t blue, double& hue, double& saturation, double& lightness);
