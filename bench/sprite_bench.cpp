// Sprite manager benchmark: N textured, alpha-blended 32 x 32 sprites drawn
// through the sprite manager's two 2D passes, against the same N quads in
// one plain GL draw with the same program and texture, at 1024 x 768.
//
// For each N it prints the median frame time of both (GPU work finished), the
// ratio, and the allocations the sprite manager made per frame once its
// list stopped growing. Exits 1 when a ratio passes the limit or a frame
// allocates.
//
//   sprite_bench [frames]      (default 200 frames per measurement)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "BenchSupport.h"
#include "CountingNew.h"
#include "core/Display.h"
#include "core/Engine.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "core/face/App.h"
#include "platform/windows/Entry.h"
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
constexpr float kLimit = 1.15f;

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
  gl.Finish();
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
    TYN::PlatformSetTransparencyMode(1);
    cRenderer::SetCullMode(0);
    cRenderer::SetDepthTest(0);
    cRenderer::SetDepthWrite(0);
    TYN::RestoreScissor();
    image->BindToStage(0);
    shader->DrawIndices((int)indices.size(), indices.data(), cShader::kTriangles);
    gl.Finish();
  }
};

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  if (!bench::StartEngine(kWidth, kHeight, "sprite bench")) return 2;
  cImage* image = MakeImage();
  cShader* shader = cShader::GetShaderTexColor();

  std::printf("%8s %14s %14s %8s %18s\n", "sprites", "manager ms", "plain GL ms", "ratio",
              "allocations/frame");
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
    auto manager = [] { ManagerFrame(); };
    auto direct = [&] { plain.Frame(shader, image); };

    const bench::TurnTimes times = bench::TimeInTurns(frames, 20, manager, direct);
    const double managerTime = times.first, plainTime = times.second;

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) manager();
    g_counting = false;
    const double perFrame = double(g_allocations) / frames;

    const double ratio = managerTime / plainTime;
    std::printf("%8d %14.3f %14.3f %8.3f %18.2f\n", count, managerTime * 1000, plainTime * 1000, ratio,
                perFrame);
    if (ratio > kLimit || g_allocations != 0) ok = false;
  }
  std::printf("%s: the sprite manager %s within %.2f times the plain draw and allocation-free\n",
              ok ? "PASS" : "FAIL", ok ? "stays" : "does not stay", kLimit);
  return ok ? 0 : 1;
}
