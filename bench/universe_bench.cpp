// universe_bench [frames] [picture folder] [content folder]: the universe's share of the
// game. The warm-up as the game runs it (the sky to 2048 x 2048 and its
// image, then the planets of the start, Earth and the Moon, on a sphere of
// the game's 48 x 64), timing every planet step; then the far pass and the
// dust pass of a playing frame around the camera at Earth. Prints the
// warm-up's time, each planet's slowest step with the page faults of its
// steps, and the median and slowest frame of the two passes (steps and
// frames in the thread's processor time), and fails when the warm-up takes
// 2 s or more of the thread's time, a step of the Moon 4 ms or more or the
// passes' median frame 1 ms or more. Earth is the program's first planet:
// its generator fills memory new to the program, whose first touch costs a
// page fault every 4 KB, inside the warm-up's one call, which no frame
// waits on; the Moon's steps are those of every planet after it, as play
// makes them a step a frame. With a folder, writes the far pass's picture
// there as "far.png"; with a content folder (a build's "content"), the
// game's shaders and images from it, else none.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/face/App.h"
#include "core/face/Display.h"
#include "core/face/Memblocks.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/ImageFiles.h"
#include "render/Renderer.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

template <class Work>
double CpuTime(Work work)
{
  const double start = bench::ThreadSeconds();
  work();
  return bench::ThreadSeconds() - start;
}

constexpr int kWidth = 960, kHeight = 720;

void PutInt(std::vector<unsigned char>& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}
void PutFloat(std::vector<unsigned char>& out, float f)
{
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutInt(out, bits);
}

// A unit sphere of rings x columns quads with its poles on Y, positions,
// normals and UVs, seams and poles repeated, as the game's "sphere".
void RegisterSphere(int columns, int rings)
{
  std::vector<float> verts;
  std::vector<uint32_t> indices;
  for (int r = 0; r <= rings; ++r) {
    for (int c = 0; c <= columns; ++c) {
      const double a = 3.14159265358979 * (double(r) / rings - 0.5), b = 2 * 3.14159265358979 * c / columns;
      const bool pole = r == 0 || r == rings;
      const float y = pole ? (r == 0 ? -1.0f : 1.0f) : float(std::sin(a));
      const float rr = pole ? 0.0f : float(std::cos(a));
      const float x = c == columns ? rr : float(std::cos(b)) * rr,
                  z = c == columns ? 0 : float(std::sin(b)) * rr;
      verts.insert(verts.end(), {x, y, z, x, y, z, float(c) / columns, 1 - float(r) / rings});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int c = 0; c < columns; ++c) {
      const uint32_t i = uint32_t(r * (columns + 1) + c), j = i + uint32_t(columns + 1);
      indices.insert(indices.end(), {i, i + 1, j, i + 1, j + 1, j});
    }
  }
  const uint32_t count = uint32_t(verts.size() / 8);
  std::vector<unsigned char> mesh;
  // Header, then position, normal, uv and color attributes (36 bytes a vertex).
  const uint32_t descriptors = (4 + 12) + (4 + 8) + (4 + 4) + (4 + 8);
  const uint32_t vertexOffset = 24 + descriptors;
  PutInt(mesh, count);
  PutInt(mesh, uint32_t(indices.size()));
  PutInt(mesh, 4);
  PutInt(mesh, 36);
  PutInt(mesh, vertexOffset);
  PutInt(mesh, vertexOffset + count * 36);
  auto descriptor = [&](int type, int components, const char* name, int field, int normalise) {
    mesh.insert(mesh.end(), {(unsigned char)type, (unsigned char)components, (unsigned char)normalise,
                             (unsigned char)field});
    std::string padded(name);
    padded.resize(size_t(field), '\0');
    mesh.insert(mesh.end(), padded.begin(), padded.end());
  };
  descriptor(0, 3, "position", 12, 0);
  descriptor(0, 3, "normal", 8, 0);
  descriptor(0, 2, "uv", 4, 0);
  descriptor(1, 4, "color", 8, 1);
  for (uint32_t v = 0; v < count; ++v) {
    for (int k = 0; k < 8; ++k) PutFloat(mesh, verts[v * 8 + uint32_t(k)]);
    mesh.insert(mesh.end(), {64, 64, 64, 255});
  }
  for (uint32_t i : indices) PutInt(mesh, i);
  const uint32_t memblock = 1;
  TYN::CreateMemblock(memblock, uint32_t(mesh.size()));
  std::memcpy(TYN::GetMemblockData(memblock), mesh.data(), mesh.size());
  const int32_t object = g_Assets.NextId(kIdObject);
  TYN::CreateObjectFromMeshMemblock(uint32_t(object), memblock);
  TYN::DeleteMemblock(memblock);
  TYN::SetObjectVisible(uint32_t(object), 0);
  AssetEntry entry;
  entry.name = "sphere";
  entry.id = object;
  g_Assets.models.Add("sphere", entry);
  g_Game.planets.AddModel("sphere", 64);
}

// The game's shaders and images from a content folder, registered as the
// registry would hold them; the planet's shader first, as shader 1.
void RegisterContent(const std::string& content)
{
  for (const char* name : {"planet", "ring", "star", "holo"}) {
    const int32_t id = g_Assets.NextId(kIdShader);
    const std::string stem = "raw:" + content + "/shader/" + name;
    TYN::LoadShader(uint32_t(id), (stem + "_vc.txt").c_str(), (stem + "_pc.txt").c_str());
    AssetEntry entry;
    entry.name = name;
    entry.id = id;
    g_Assets.shaders.Add(name, entry);
  }
  for (const char* name : {"explode", "holoback_1"}) {
    const int32_t id = g_Assets.NextId(kIdImage);
    LoadImageFile(uint32_t(id), "raw:" + content + "/media/" + name + ".png");
    AssetEntry entry;
    entry.name = name;
    entry.id = id;
    g_Assets.images.Add(name, entry);
  }
}

// The warm-up's sky: steps until done, then the image on the skybox.
void FinishSky()
{
  SolarSystem& u = g_Universe;
  while (u.sky.stage < u.sky.stageCount) u.sky.Step();
  u.skyImage = uint32_t(g_Assets.NextId(kIdImage));
  MakeImageFromMemblock(u.sky.memblock, u.skyImage);
  u.sky.TextureGenerator::Reset();
  TYN::SetObjectImage(u.starfield, u.skyImage, 0);
  u.skyReady = true;
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  const char* folder = argc > 2 ? argv[2] : nullptr;
  const char* content = argc > 3 ? argv[3] : nullptr;
  if (frames < 1) return 2;
  if (!bench::StartEngine(kWidth, kHeight, "universe bench")) return 2;
  g_ScratchObject.Create(1, 1);
  TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  if (content) RegisterContent(content);
  TYN::SetSunActive(1);
  RegisterSphere(48, 64);

  const double start = bench::Seconds(), cpuStart = bench::ThreadSeconds();
  g_Universe.Build(11, 9e6f);
  FinishSky();
  const double sky = bench::Seconds() - start, skyCpu = bench::ThreadSeconds() - cpuStart;
  // Earth (point 3) and its Moon, one after the other, as the update hands
  // them over.
  struct Planet {
    const char* name;
    int32_t body;
    int steps = 0, slowestStep = 0;
    double slowest = 0, faults = 0;
  } planets[] = {{"Earth", 3}, {"Moon", 5}};
  for (Planet& planet : planets) {
    const int32_t body = planet.body;
    int32_t point = -1;
    for (size_t n = 0; n < g_Universe.navPoints.size(); ++n) {
      if (g_Universe.navPoints[n].bodyIndex == body) point = int32_t(n);
    }
    if (point < 0) {
      g_Universe.AddChildNavPoints(3);
      point = int32_t(g_Universe.navPoints.size()) - 1;
    }
    g_Universe.navPoints[size_t(point)].state = 2;
    g_Game.planets.navIndex = point;
    g_Universe.PreparePlanetJob(body);
    const double faults = bench::ThreadFaults();
    while (g_Game.planets.navIndex >= 0) {
      const int32_t step = g_Game.planets.step, stage = g_Game.planets.job.texture.stage;
      const double t = CpuTime([] { g_Game.planets.Step(); });
      if (t > planet.slowest) {
        planet.slowest = t;
        planet.slowestStep = step * 10 + stage;
      }
      ++planet.steps;
    }
    planet.faults = bench::ThreadFaults() - faults;
  }
  const double warmup = bench::Seconds() - start, warmupCpu = bench::ThreadSeconds() - cpuStart;

  // The playing frame's two passes around a camera near Earth, facing it.
  SpaceObject ship;
  ship.objectId = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(ship.objectId, 1, 1, 1);
  TYN::SetObjectVisible(ship.objectId, 0);
  g_Game.entities.objects.push_back(ship);
  // On Earth's day side, 2000 km from it toward the sun, facing it.
  BigPosition camera = g_Universe.navPoints[3].position;
  const double px = camera.x.high, pz = camera.z.high, length = std::sqrt(px * px + pz * pz);
  camera.x.high -= std::floor(2000 * px / length);
  camera.z.high -= std::floor(2000 * pz / length);
  TYN::SetCameraRange(1, 0.5f, 9e6f);
  TYN::SetCameraPosition(1, 0, 0, 0);
  // The scratch object finds the angles that face Earth.
  const uint32_t scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectLookAt(scratch, float(px), 0, float(pz), 0);
  TYN::SetCameraRotation(1, TYN::GetObjectAngleX(scratch), TYN::GetObjectAngleY(scratch),
                         TYN::GetObjectAngleZ(scratch));
  std::vector<double> times;
  // Untimed frames first: the first draws compile the shaders.
  for (int i = 0; i < 5; ++i) {
    g_Universe.SetCameraPosition(camera);
    g_Universe.DrawDust(0, true);
  }
  for (int i = 0; i < frames; ++i) {
    TYN::ClearScreen();
    times.push_back(CpuTime([&] {
      g_Universe.SetCameraPosition(camera);
      g_Universe.DrawDust(0, true);
    }));
    if (i + 1 == frames && folder) {
      unsigned char* data = nullptr;
      cRenderer::ReadScreenPixels(&data, 0, 0, kWidth, kHeight);
      // Rows from the bottom: turned upright for the file.
      std::vector<unsigned char> upright(size_t(kWidth) * kHeight * 4);
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(&upright[size_t(y) * kWidth * 4], data + size_t(kHeight - 1 - y) * kWidth * 4,
                    kWidth * 4);
      WritePNGFile((std::string(folder) + "/far.png").c_str(), kWidth, kHeight, upright.data());
      delete[] data;
    }
    cRenderer::SwapGLBuffers();
  }
  const double median = bench::Median(times), worst = *std::max_element(times.begin(), times.end());
  std::printf("sky %.3f s (thread %.3f s), warm-up (sky, Earth, Moon) %.3f s (thread %.3f s)\n", sky, skyCpu,
              warmup, warmupCpu);
  for (const Planet& p : planets) {
    std::printf("%-5s: %d steps, slowest %.3f ms (step %d, texture stage %d), %.0f page faults\n", p.name,
                p.steps, p.slowest * 1000, p.slowestStep / 10, p.slowestStep % 10, p.faults);
  }
  const size_t worstAt = size_t(std::max_element(times.begin(), times.end()) - times.begin());
  std::printf("far pass and dust: median %.3f ms, slowest %.3f ms (frame %zu) over %d frames\n",
              median * 1000, worst * 1000, worstAt, frames);
  const bool ok = warmupCpu < 2.0 && planets[1].slowest < 0.004 && median < 0.001;
  if (!ok) std::printf("over a target\n");
  return ok ? 0 : 1;
}
