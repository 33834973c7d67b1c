#include "game/world/procgen/TextureGenerator.h"

#include <algorithm>

#include "core/base/MathCommands.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "render/face/Images.h"

namespace {

constexpr uint32_t kImageHeader = 12;

// Wraps coordinates into 0 .. size - 1: a coordinate below 0 has the size
// added, one at or above it the size taken away, until it is inside. Sizes
// that are powers of two wrap with a mask.
struct Wrap {
  explicit Wrap(int32_t n) : size(n), mask(n > 0 && (n & (n - 1)) == 0 ? n - 1 : -1) {}
  int32_t operator()(int32_t v) const
  {
    if (mask >= 0) return v & mask;
    const int32_t r = v % size;
    return r < 0 ? r + size : r;
  }
  int32_t size;
  int32_t mask;
};

TextureCell Plus(TextureCell cell, int32_t offset)
{
  cell.red += offset;
  cell.green += offset;
  cell.blue += offset;
  return cell;
}

void PutInt32(unsigned char* p, int32_t value)
{
  const uint32_t bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(bits >> (8 * i));
}

unsigned char Clamp255(int32_t v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); }

// The grids and the offsets emptied, their storage kept, and their sizes 0.
void EmptyGrids(TextureGenerator& g)
{
  g.cells.clear();
  g.nextCells.clear();
  g.offsets.clear();
  g.width = g.height = g.nextWidth = g.nextHeight = g.offsetWidth = g.offsetHeight = 0;
}

}  // namespace

// The grids and the offsets are emptied but keep their storage, here and
// between the levels: the next level, and the next texture on the same
// generator, fill memory the program already has. Memory new to the program
// costs the time of its page faults as it is first written, some tens of
// microseconds a page on a busy machine, and a call that grows a grid by its
// budget writes about 150 new pages.
// The larger of the two grids' storages goes to the doubled grid, which
// needs it at the last level; the grid's holds the levels before the last
// (see the copy back).
void TextureGenerator::Reset()
{
  EmptyGrids(*this);
  if (cells.capacity() > nextCells.capacity()) cells.swap(nextCells);
  stage = progress = cursorX = cursorY = subPhase = 0;
  amplitude = 255;
  if (memblock != 0) g_Assets.GiveBack(kIdMemblock, memblock);
  memblock = 0;
}

void TextureGenerator::TakeStorage(TextureGenerator& from)
{
  EmptyGrids(*this);
  EmptyGrids(from);
  cells.swap(from.cells);
  nextCells.swap(from.nextCells);
  offsets.swap(from.offsets);
}

void TextureGenerator::Resize(int32_t w, int32_t h)
{
  width = w;
  height = h;
  const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
  // A grid of the full size (a texture that is not refined) takes the
  // doubled grid's storage while that is empty.
  if (cells.capacity() < n && nextCells.empty() && nextCells.capacity() >= n) cells.swap(nextCells);
  cells.assign(n, TextureCell());
}

TextureCell TextureGenerator::GetCell(int32_t x, int32_t y) const
{
  return cells[size_t(Wrap(width)(x)) + size_t(width) * size_t(Wrap(height)(y))];
}

void TextureGenerator::SetCell(int32_t x, int32_t y, const TextureCell& cell)
{
  nextCells[size_t(Wrap(nextWidth)(x)) + size_t(nextWidth) * size_t(Wrap(nextHeight)(y))] = cell;
}

TextureCell TextureGenerator::Average4(int32_t x, int32_t y) const
{
  const Wrap wx(nextWidth), wy(nextHeight);
  const size_t row = size_t(nextWidth) * size_t(wy(y));
  const TextureCell& left = nextCells[size_t(wx(x - 1)) + row];
  const TextureCell& right = nextCells[size_t(wx(x + 1)) + row];
  const TextureCell& up = nextCells[size_t(wx(x)) + size_t(nextWidth) * size_t(wy(y - 1))];
  const TextureCell& down = nextCells[size_t(wx(x)) + size_t(nextWidth) * size_t(wy(y + 1))];
  return {(left.red + right.red + up.red + down.red) / 4,
          (left.green + right.green + up.green + down.green) / 4,
          (left.blue + right.blue + up.blue + down.blue) / 4};
}

int32_t TextureGenerator::GetOffset(int32_t x, int32_t y) const
{
  return offsets[size_t(Wrap(offsetWidth)(x)) + size_t(offsetWidth) * size_t(Wrap(offsetHeight)(y))];
}

bool TextureGenerator::Refine(TextureGenerator& grid, int32_t amplitude)
{
  // The level's size comes from the grid until the doubled grid exists, and
  // from the doubled grid after: the grid is emptied before the copy back.
  const bool started = subPhase > 0;
  const int32_t W = started ? nextWidth : 2 * grid.width;
  const int32_t H = started ? nextHeight : 2 * grid.height;
  const size_t N = size_t(W) * size_t(H);
  const int32_t w = W / 2, h = H / 2;

  if (!started && offsets.size() < N) {
    offsetWidth = W;
    offsetHeight = H;
    offsets.reserve(N);
    const int32_t half = (amplitude - 1) / 2;
    const size_t stop = std::min(N, offsets.size() + size_t(budget));
    while (offsets.size() < stop) offsets.push_back(TYN::RandomRangeMT(0, amplitude) - half);
    return false;
  }
  if (!started && nextCells.size() < N) {
    nextWidth = W;
    nextHeight = H;
    nextCells.reserve(N);
    nextCells.resize(std::min(N, nextCells.size() + size_t(budget)));
    return false;
  }

  if (subPhase == 3) {
    // The doubled grid becomes the grid's cells, in index order, the budget
    // counted off per call. The grid is empty since the edge pass. When its
    // storage holds the level the cells are copied, and the doubled grid
    // keeps its storage for the next level; otherwise (at the last level of
    // a texture made again, and at every level of the first) the grid takes
    // the doubled grid's storage whole and gives its own to it, rather than
    // grow into new memory. So a generator that has made a texture once
    // makes the next of that size in the storage it has: the whole size for
    // the doubled grid, a quarter of it for the grid.
    if (progress == 0 && grid.cells.capacity() < N) grid.cells.swap(nextCells);
    const size_t stop = std::min(N, size_t(progress) + size_t(budget));
    if (grid.cells.size() < stop) {
      grid.cells.insert(grid.cells.end(), nextCells.begin() + ptrdiff_t(grid.cells.size()),
                        nextCells.begin() + ptrdiff_t(stop));
    }
    progress = int32_t(stop);
    if (size_t(progress) < N) return false;
    grid.width = W;
    grid.height = H;
    nextCells.clear();
    nextWidth = nextHeight = 0;
    progress = cursorX = cursorY = subPhase = 0;
    return true;
  }

  // One call of the copy, centre or edge pass over the grid's cells in row
  // order from the cursor.
  const Wrap wrapX(W);
  const TextureCell* g = grid.cells.data();
  TextureCell* next = nextCells.data();
  const int32_t* offset = offsets.data();
  int32_t done = 0;
  while (done < budget && cursorY < h) {
    const int32_t x = cursorX, y = cursorY;
    const int32_t X = 2 * x, Y = 2 * y;
    if (subPhase == 0) {
      next[size_t(X) + size_t(W) * size_t(Y)] = g[size_t(x) + size_t(w) * size_t(y)];
    } else if (subPhase == 1) {
      const size_t x1 = size_t(x + 1 == w ? 0 : x + 1), y0 = size_t(w) * size_t(y),
                   y1 = size_t(w) * size_t(y + 1 == h ? 0 : y + 1);
      const TextureCell &a = g[size_t(x) + y0], &b = g[x1 + y0], &c = g[size_t(x) + y1], &d = g[x1 + y1];
      const TextureCell centre = {(a.red + b.red + c.red + d.red) / 4,
                                  (a.green + b.green + c.green + d.green) / 4,
                                  (a.blue + b.blue + c.blue + d.blue) / 4};
      next[size_t(X + 1) + size_t(W) * size_t(Y + 1)] =
          Plus(centre, offset[size_t(X) + size_t(W) * size_t(Y)]);
    } else {
      const int32_t edges[4][2] = {{wrapX(X - 1), Y}, {X + 1, Y}, {X, Y == 0 ? H - 1 : Y - 1}, {X, Y + 1}};
      for (const auto& e : edges) {
        const size_t at = size_t(e[0]) + size_t(W) * size_t(e[1]);
        next[at] = Plus(Average4(e[0], e[1]), offset[at]);
      }
    }
    ++done;
    if (++cursorX == w) {
      cursorX = 0;
      ++cursorY;
    }
  }
  progress += done;
  if (cursorY < h) return false;
  if (subPhase == 2) {
    grid.cells.clear();
    grid.width = grid.height = 0;
    offsets.clear();
    offsetWidth = offsetHeight = 0;
  }
  ++subPhase;
  progress = cursorX = cursorY = 0;
  return false;
}

bool WriteImageMemblock(TextureGenerator& grid, uint32_t memblock)
{
  const size_t n = grid.cells.size();
  if (grid.progress == 0) {
    TYN::CreateMemblock(memblock, uint32_t(n * 4 + kImageHeader));
    if (unsigned char* data = TYN::GetMemblockData(memblock)) {
      if (TYN::GetMemblockSize(memblock) >= kImageHeader) {
        PutInt32(data, grid.width);
        PutInt32(data + 4, grid.height);
        PutInt32(data + 8, 32);
      }
    }
  }
  // The pixels that the memblock holds are written; there are all of them
  // unless the memblock could not be made.
  unsigned char* data = TYN::GetMemblockData(memblock);
  const size_t size = data ? TYN::GetMemblockSize(memblock) : 0;
  const size_t room = size >= kImageHeader ? (size - kImageHeader) / 4 : 0;
  const size_t start = size_t(grid.progress);
  const size_t stop = std::min(n, start + size_t(std::max(grid.budget, 0)));
  const TextureCell* cell = grid.cells.data();
  for (size_t i = start; i < std::min(stop, room); ++i) {
    unsigned char* pixel = data + kImageHeader + 4 * i;
    pixel[0] = Clamp255(cell[i].red);
    pixel[1] = Clamp255(cell[i].green);
    pixel[2] = Clamp255(cell[i].blue);
    pixel[3] = 255;
  }
  grid.progress = int32_t(std::max(stop, start));
  return size_t(grid.progress) >= n;
}

void MakeImageFromMemblock(uint32_t& memblock, uint32_t image)
{
  TYN::CreateImageFromMemblock(image, memblock);
  TYN::SetImageWrapU(image, 0);
  TYN::SetImageWrapV(image, 0);
  g_Assets.GiveBack(kIdMemblock, memblock);
  memblock = 0;
}

void HslToRgb(double hue, double saturation, double lightness, int32_t& red, int32_t& green, int32_t& blue)
{
  if (saturation == 0) {
    red = green = blue = int32_t(lightness * 255);
    return;
  }
  const double q =
      lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  const double h = hue / 360;
  auto channel = [p, q](double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v = p;
    if (6 * t < 1) v = p + (q - p) * 6 * t;
    else if (2 * t < 1) v = q;
    else if (3 * t < 2) v = p + (q - p) * (2.0 / 3 - t) * 6;
    return int32_t(v * 255);
  };
  red = channel(h + 1.0 / 3);
  green = channel(h);
  blue = channel(h - 1.0 / 3);
}

void RgbToHsl(int32_t red, int32_t green, int32_t blue, double& hue, double& saturation, double& lightness)
{
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
  if (max == min) hue = 0;
  else if (max == r) hue = (g - b) * 60 / delta + (g < b ? 360 : 0);
  else if (max == g) hue = (b - r) * 60 / delta + 120;
  else hue = (r - g) * 60 / delta + 240;
  lightness = (max + min) * 0.5;
  if (max == min) saturation = 0;
  else saturation = lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
}
