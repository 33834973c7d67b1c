// Sprite manager benchmark: N textured, alpha-blended 32 x 32 sprites drawn
// through the sprite manager's two 2D passes, against the same N quads in
// one plain GL draw from client arrays laid out once, with the same program
// and texture, and against the fastest plain way: the quads in one vertex
// buffer and one index buffer, rewritten only where a quad changed (here
// never), drawn in one call. At 1024 x 768.
//
// For each N it prints, for the three sides timed in turns, the median frame
// time (GPU work finished) and the median processor time of the frame's
// submission (from a finished GL to just before the swap), the manager's
// ratios to the plain draw, and the allocations the sprite manager made per
// frame once its list stopped growing. Exits 1 when the frame-time ratio
// passes 1.15, the submission ratio 1.5, or a frame allocates.
//
//   sprite_bench [frames]      (default 200 frames per measurement)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "BenchSupport.h"
#include "CountingNew.h"
#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "core/face/App.h"
#include "platform/windows/run/Entry.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"

App g_App;
void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32;
constexpr float kLimit = 1.15f, kSubmitLimit = 1.5f;

// The same sprite places for both draws: a fixed pseudo-random spread.
struct Place {
  float x, y;
};

std::vector<Place> Places(int count)
{
  std::vector<Place> places;
  unsigned int seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int i = 0; i < count; ++i)
    places.push_back({float(next() % (kWidth - kSize)), float(next() % (kHeight - kSize))});
  return places;
}

// A 32 x 32 disc, opaque inside and transparent outside.
cImage* MakeImage()
{
  std::vector<unsigned char> pixels;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      const bool inside = dx * dx + dy * dy < 16 * 16;
      pixels.insert(pixels.end(),
                    {(unsigned char)(x * 8), (unsigned char)(y * 8), 200, (unsigned char)(inside ? 255 : 0)});
    }
  }
  cImage* image = new cImage();
  image->LoadFromData(kSize, kSize, pixels.data(), cImage::FORMAT_RGBA);
  image->SetID(1);
  TYN::g_Images.AddItem(image, 1);
  return image;
}

// The sprite manager's frame: the back pass, then the front pass.
void ManagerFrame()
{
  gl.Clear(GL_COLOR_BUFFER_BIT);
  TYN::g_SpriteMgr.DrawAll(5000, 2);
  TYN::g_SpriteMgr.DrawAll(5000, 1);
}

// The state both plain sides draw with.
void PlainState(cImage* image)
{
  TYN::PlatformSetTransparencyMode(1);
  cRenderer::SetCullMode(0);
  cRenderer::SetDepthTest(0);
  cRenderer::SetDepthWrite(0);
  TYN::RestoreScissor();
  image->BindToStage(0);
}

// The same quads, laid out once, in one draw.
struct PlainQuads {
  std::vector<float> positions, uvs;
  std::vector<unsigned char> colours;
  std::vector<unsigned short> indices;

  explicit PlainQuads(const std::vector<Place>& places)
  {
    for (size_t s = 0; s < places.size(); ++s) {
      const float l = places[s].x, t = places[s].y, r = l + kSize, b = t + kSize;
      positions.insert(positions.end(), {l, t, 0.001f, l, b, 0.001f, r, t, 0.001f, r, b, 0.001f});
      uvs.insert(uvs.end(), {0, 0, 0, 1, 1, 0, 1, 1});
      for (int v = 0; v < 4; ++v) colours.insert(colours.end(), {255, 255, 255, 255});
      const unsigned short i = (unsigned short)(4 * s);
      indices.insert(indices.end(),
                     {i, (unsigned short)(i + 1), (unsigned short)(i + 2), (unsigned short)(i + 2),
                      (unsigned short)(i + 1), (unsigned short)(i + 3)});
    }
  }

  void Frame(cShader* shader, cImage* image)
  {
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cRenderer::BindVertexBuffer(0);
    cRenderer::BindIndexBuffer(0);
    shader->MakeActive();
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, positions.data());
    shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, colours.data());
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, uvs.data());
    PlainState(image);
    shader->DrawIndices((int)indices.size(), indices.data(), cShader::kTriangles);
  }
};

// The same quads in one vertex buffer (position, uv and colour of each
// vertex side by side) and one index buffer, filled once.
struct BufferQuads {
  struct Vertex {
    float x, y, z, u, v;
    unsigned char colour[4];
  };
  GLuint vertexBuffer = 0, indexBuffer = 0;
  int indexCount = 0;

  explicit BufferQuads(const PlainQuads& quads)
  {
    const size_t vertices = quads.positions.size() / 3;
    std::vector<Vertex> data(vertices);
    for (size_t i = 0; i < vertices; ++i) {
      data[i] = Vertex{quads.positions[3 * i], quads.positions[3 * i + 1], quads.positions[3 * i + 2],
                       quads.uvs[2 * i],       quads.uvs[2 * i + 1],       {}};
      for (int c = 0; c < 4; ++c) data[i].colour[c] = quads.colours[4 * i + c];
    }
    gl.GenBuffers(1, &vertexBuffer);
    gl.GenBuffers(1, &indexBuffer);
    cRenderer::BindVertexBuffer(vertexBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(Vertex)), data.data(), GL_DYNAMIC_DRAW);
    cRenderer::BindIndexBuffer(indexBuffer);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.indices.size() * sizeof(unsigned short)),
                  quads.indices.data(), GL_STATIC_DRAW);
    indexCount = (int)quads.indices.size();
    cRenderer::BindVertexBuffer(0);
    cRenderer::BindIndexBuffer(0);
  }
  ~BufferQuads()
  {
    cRenderer::DeleteBuffer(vertexBuffer);
    cRenderer::DeleteBuffer(indexBuffer);
  }

  void Frame(cShader* shader, cImage* image)
  {
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cRenderer::BindVertexBuffer(vertexBuffer);
    cRenderer::BindIndexBuffer(indexBuffer);
    shader->MakeActive();
    const int stride = (int)sizeof(Vertex);
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, stride, (const void*)0);
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, stride, (const void*)12);
    shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, stride, true, (const void*)20);
    PlainState(image);
    shader->DrawIndices(indexCount, nullptr, cShader::kTriangles);
    // The other sides draw from client memory.
    cRenderer::BindVertexBuffer(0);
    cRenderer::BindIndexBuffer(0);
  }
};

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  if (!bench::StartEngine(kWidth, kHeight, "sprite bench")) return 2;
  cImage* image = MakeImage();
  cShader* shader = cShader::GetShaderTexColor();

  std::printf("%8s %-18s %11s %11s %11s %11s %11s\n", "sprites", "ms (median)", "manager", "plain", "buffer",
              "mgr/plain", "mgr/buffer");
  bool ok = true;
  unsigned int id = 0;
  for (int count : {1000, 5000, 10000}) {
    const std::vector<Place> places = Places(count);
    // The list grows to count sprites, at a few depths.
    while ((int)id < count) {
      ++id;
      TYN::CreateSprite(id, 1);
      TYN::SetSpriteSize(id, kSize, kSize);
      TYN::SetSpritePosition(id, places[id - 1].x, places[id - 1].y);
      TYN::g_Sprites.GetItem(id)->SetDepth(10 + (int)(id % 4) * 10);
    }
    PlainQuads plain(places);
    BufferQuads buffer(plain);
    const std::vector<bench::Side> sides = {{"manager", ManagerFrame},
                                            {"plain", [&] { plain.Frame(shader, image); }},
                                            {"buffer", [&] { buffer.Frame(shader, image); }}};
    const std::vector<bench::SideTimes> times = bench::TimeSidesInTurns(frames, 20, sides);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) ManagerFrame();
    gl.Finish();
    g_counting = false;
    const double perFrame = double(g_allocations) / frames;

    const double frameRatio = times[0].frame / times[1].frame;
    const double submitRatio = times[0].submission / times[1].submission;
    bench::PrintSideRows(count, times);
    std::printf("%8s %-18s %11.2f\n", "", "allocations/frame", perFrame);
    if (frameRatio > kLimit || submitRatio > kSubmitLimit || g_allocations != 0) ok = false;
  }
  std::printf(
      "%s: the sprite manager %s within %.2f times the plain draw's frame, %.2f times its "
      "submission, and allocation-free\n",
      ok ? "PASS" : "FAIL", ok ? "stays" : "does not stay", kLimit, kSubmitLimit);
  return ok ? 0 : 1;
}
