// The engine-wide queue of 2D lines and the shapes that fill it.
#include "scene2d/Lines2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/display/Display.h"
#include "core/base/MathCommands.h"
#include "render/Renderer.h"
#include "render/Shader.h"

namespace TYN {

namespace {

constexpr unsigned int kValuesPerLine = 6;
constexpr unsigned int kFirstCapacity = 100;

// Two vertices of 12 bytes per line: x, y and the colour word.
struct LineQueue {
  ~LineQueue() { delete[] values; }
  float* values = nullptr;
  unsigned int count = 0;
  unsigned int capacity = 0;  // lines
};

LineQueue g_queue;

float WordAsFloat(unsigned int word)
{
  float value;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

// Virtual units per device pixel across and down; while rendering into an
// image, per pixel of the image with its borders.
float PixelX()
{
  if (IsRenderingToImage() && GetRenderImageWidth() > 0)
    return ((float)GetVirtualWidth() + 2 * GetBorderWidth()) / (float)GetRenderImageWidth();
  return GetVirtualUnitsPerPixelX();
}

float PixelY()
{
  if (IsRenderingToImage() && GetRenderImageHeight() > 0)
    return ((float)GetVirtualHeight() + 2 * GetBorderHeight()) / (float)GetRenderImageHeight();
  return GetVirtualUnitsPerPixelY();
}

// Each of the four bytes from start toward end by f, rounded down.
unsigned int Blend(unsigned int start, unsigned int end, float f)
{
  if (start == end) return start;
  unsigned int out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = (float)((start >> shift) & 0xFF), b = (float)((end >> shift) & 0xFF);
    const int value = Floor(a + (b - a) * f);
    out |= (unsigned int)(value < 0 ? 0 : value > 255 ? 255 : value) << shift;
  }
  return out;
}

void QueuePoint(float x, float y, unsigned int colour) { QueueLine(x, y, x, y, colour, colour); }

}  // namespace

void QueueLine(float x1, float y1, float x2, float y2, unsigned int colour1, unsigned int colour2)
{
  if (g_queue.count + 1 > g_queue.capacity) {
    const unsigned int capacity = std::max(kFirstCapacity, (unsigned int)((float)g_queue.capacity * 1.5f));
    float* values = new float[capacity * kValuesPerLine];
    if (g_queue.count > 0)
      std::memcpy(values, g_queue.values, sizeof(float) * kValuesPerLine * g_queue.count);
    delete[] g_queue.values;
    g_queue.values = values;
    g_queue.capacity = capacity;
    // From the first line on, a screen grab draws the queue first.
    SetQueuedDrawing(DrawQueuedLines);
  }
  const float px = PixelX(), py = PixelY();
  if ((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) < px * px + py * py) {
    x2 = x1 + px;
    y2 = y1;
  }
  float* out = g_queue.values + kValuesPerLine * g_queue.count;
  out[0] = x1;
  out[1] = y1;
  out[2] = WordAsFloat(colour1);
  out[3] = x2;
  out[4] = y2;
  out[5] = WordAsFloat(colour2);
  ++g_queue.count;
}

void DrawLine(float x1, float y1, float x2, float y2, unsigned int red, unsigned int green, unsigned int blue)
{
  const float px = PixelX(), py = PixelY();
  if (px <= 0 || py <= 0) return;
  const float sx = 1 / px, sy = 1 / py;
  float ax = (float)Round(x1 * sx) + 0.5f, ay = (float)Round(y1 * sy) + 0.5f;
  float bx = (float)Round(x2 * sx) + 0.5f, by = (float)Round(y2 * sy) + 0.5f;
  if (ax != bx || ay != by) {
    const float dx = bx - ax, dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length / 2, uy = dy / length / 2;
    ax -= ux;
    ay -= uy;
    bx += ux;
    by += uy;
  } else {
    ax -= 0.5f;
    bx += 0.5f;
  }
  const unsigned int colour = MakeColor(std::min(red, 255u), std::min(green, 255u), std::min(blue, 255u));
  QueueLine(ax / sx, ay / sy, bx / sx, by / sy, colour, colour);
}

void DrawBox(float x1, float y1, float x2, float y2, unsigned int colourTopLeft, unsigned int colourTopRight,
             unsigned int colourBottomLeft, unsigned int colourBottomRight, int filled)
{
  if (x1 == x2 || y1 == y2) return;
  const float px = PixelX(), py = PixelY();
  if (px <= 0 || py <= 0) return;
  const float sx = 1 / px, sy = 1 / py;
  const int left = Round(std::min(x1, x2) * sx), right = Round(std::max(x1, x2) * sx);
  const int top = Round(std::min(y1, y2) * sy), bottom = Round(std::max(y1, y2) * sy);
  const float L = ((float)left + 0.5f) / sx, N = ((float)right + 0.5f) / sx;
  const float J = ((float)top + 0.5f) / sy, K = ((float)bottom + 0.5f) / sy;
  // A little under half a pixel, so that the ends cover their pixels.
  const float hx = GetVirtualUnitsPerPixelX() / 2.01f, hy = GetVirtualUnitsPerPixelY() / 2.01f;

  if (filled == 1) {
    // One line per device row from the top row to the bottom row.
    const int rows = bottom - top;
    for (int row = 0; row <= rows; ++row) {
      const float f = rows > 0 ? (float)row / (float)rows : 0.0f;
      const float q = J + (float)row * py;
      QueueLine(L - hx, q, N + hx, q, Blend(colourTopLeft, colourBottomLeft, f),
                Blend(colourTopRight, colourBottomRight, f));
    }
    return;
  }
  QueueLine(L - hx, J, N + hx, J, colourTopLeft, colourTopRight);
  QueueLine(N, J - hy, N, K + hy, colourTopRight, colourBottomRight);
  QueueLine(N + hx, K, L - hx, K, colourBottomRight, colourBottomLeft);
  QueueLine(L, K + hy, L, J - hy, colourBottomLeft, colourTopLeft);
}

void DrawEllipse(float x, float y, float radiusX, float radiusY, unsigned int colourTop,
                 unsigned int colourBottom, int filled)
{
  if (radiusX <= 0 || radiusY <= 0) return;
  const float px = PixelX(), py = PixelY();
  if (px <= 0 || py <= 0) return;
  const float cx = ((float)Round(x / px) + 0.5f) * px;
  const float cy = ((float)Round(y / py) + 0.5f) * py;
  const float a = radiusX / px, b = radiusY / py;

  // The colours of the rows r pixels above and below the centre.
  auto upper = [&](int r) { return Blend(colourTop, colourBottom, 0.5f - (float)r / (2 * b)); };
  auto lower = [&](int r) { return Blend(colourTop, colourBottom, 0.5f + (float)r / (2 * b)); };

  // The four rim points at column c and row r, below and above the centre.
  auto emitPoints = [&](int c, int r) {
    const unsigned int up = upper(r), down = lower(r);
    QueuePoint(cx + (float)c * px, cy + (float)r * py, down);
    QueuePoint(cx - (float)c * px, cy + (float)r * py, down);
    QueuePoint(cx + (float)c * px, cy - (float)r * py, up);
    QueuePoint(cx - (float)c * px, cy - (float)r * py, up);
  };
  // A step of region 1: the spans across rows r below and above the centre.
  auto emitRow = [&](int c, int r) {
    if (!filled) return emitPoints(c, r);
    const unsigned int up = upper(r), down = lower(r);
    QueueLine(cx - (float)c * px, cy + (float)r * py, cx + px + (float)c * px, cy + (float)r * py, down,
              down);
    QueueLine(cx - (float)c * px, cy - (float)r * py, cx + px + (float)c * px, cy - (float)r * py, up, up);
  };
  // A step of region 2: the spans down columns c right and left of it.
  auto emitColumn = [&](int c, int r) {
    if (!filled) return emitPoints(c, r);
    const unsigned int up = upper(r), down = lower(r);
    QueueLine(cx + (float)c * px, cy - (float)r * py, cx + (float)c * px, cy + py + (float)r * py, up, down);
    QueueLine(cx - (float)c * px, cy - (float)r * py, cx - (float)c * px, cy + py + (float)r * py, up, down);
  };

  const float twoA2 = 2 * a * a, twoB2 = 2 * b * b;
  // Region 1: from the right end of the middle row, one row per step.
  {
    int column = Floor(a), row = 0;
    float xChange = b * b * (1 - 2 * a), yChange = a * a, error = 0;
    float stopX = twoB2 * a, stopY = 0;
    while (stopX >= stopY) {
      emitRow(column, row);
      ++row;
      stopY += twoA2;
      error += yChange;
      yChange += twoA2;
      if (2 * error + xChange > 0) {
        --column;
        stopX -= twoB2;
        error += xChange;
        xChange += twoB2;
      }
    }
  }
  // Region 2: from the bottom of the middle column, one column per step.
  {
    int column = 0, row = Floor(b);
    float xChange = b * b, yChange = a * a * (1 - 2 * b), error = 0;
    float stopX = 0, stopY = twoA2 * b;
    while (stopX <= stopY) {
      emitColumn(column, row);
      ++column;
      stopX += twoB2;
      error += xChange;
      xChange += twoB2;
      if (2 * error + yChange > 0) {
        --row;
        stopY -= twoA2;
        error += yChange;
        yChange += twoA2;
      }
    }
  }
}

void DrawQueuedLines()
{
  cShader* shader = cShader::GetShaderColor();
  if (g_queue.count == 0 || !shader) return;
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  shader->MakeActive();
  const int stride = 3 * (int)sizeof(float);
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 2, stride, g_queue.values);
  shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, stride, true, g_queue.values + 2);
  PlatformSetTransparencyMode(1);
  cRenderer::SetDepthTest(0);
  cRenderer::SetDepthRange(0, 1);
  int x, y, width, height;
  GetDeviceScissor(&x, &y, &width, &height);
  cRenderer::SetScissor(x, y, width, height);
  shader->DrawPrimitives(cShader::kLines, 0, 2 * (int)g_queue.count);
  g_queue.count = 0;
}

void ClearQueuedLines() { g_queue.count = 0; }

const float* GetQueuedLines(unsigned int* count)
{
  if (count) *count = g_queue.count;
  return g_queue.values;
}

unsigned int GetQueuedLineCapacity() { return g_queue.capacity; }

}  // namespace TYN

namespace {

// Lines queued for a target are drawn before it changes, and dropped when
// it is cleared.
class cLinesDisplayListener final : public TYN::cDisplayListener {
 public:
  void OnTargetChange(bool cleared) override
  {
    if (cleared) TYN::ClearQueuedLines();
    else TYN::DrawQueuedLines();
  }
};

cLinesDisplayListener g_linesDisplayListener;
[[maybe_unused]] const bool g_bLinesListen = (TYN::AddDisplayListener(&g_linesDisplayListener), true);

}  // namespace
