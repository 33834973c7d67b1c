#include "ContentScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "core/io/Memblock.h"
#include "core/base/MathTypes.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "render/Renderer.h"
#include "render/ShaderCommands.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"

namespace content_scene {

namespace {

// The scene's engine IDs, well above what the engine's own start-up takes.
const unsigned int kFirstId = 9000;
const unsigned int kSignLight = 1;

// Object IDs of what is on show, deleted by Clear.
std::vector<unsigned int> g_objects;
// The next IDs to take; a scene's images and shaders get new ones, so that
// a scene after the engine started again makes its own.
unsigned int g_nextImage = kFirstId;
unsigned int g_nextShader = kFirstId;
unsigned int g_nextObject = kFirstId;
const unsigned int kMemblock = kFirstId;
const unsigned int kSprite = kFirstId;

// ------------------------------------------------------------ stand-ins

unsigned int Hash(unsigned int x, unsigned int y, unsigned int seed)
{
  unsigned int h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, unsigned int seed)
{
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return (Hash((unsigned int)x, (unsigned int)y, seed) & 0xFFFF) / 65535.0f;
}

// Smooth value noise that repeats every `period` cells, in 0..1.
float TiledNoise(float x, float y, int period, unsigned int seed)
{
  const int ix = (int)std::floor(x), iy = (int)std::floor(y);
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
  const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of tiled noise over a size x size picture, in 0..1.
float Octaves(int px, int py, int size, int cells, int octaves, unsigned int seed)
{
  float total = 0, weight = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    const int period = cells << o;
    total += weight * TiledNoise(px * period / (float)size, py * period / (float)size, period, seed + o);
    norm += weight;
    weight *= 0.5f;
  }
  return total / norm;
}

unsigned char Byte(float v) { return (unsigned char)std::max(0.0f, std::min(255.0f, v + 0.5f)); }

using Painter = void (*)(int x, int y, int size, unsigned char* rgba);

void Panels(int x, int y, int size, unsigned char* p)
{
  // 4 x 4 plates, some split in two, with dark seams and rivets.
  const int plate = size / 4, cx = x / plate, cy = y / plate;
  const int lx = x % plate, ly = y % plate;
  const bool split = Hash(cx, cy, 5) % 3 == 0;
  const bool seam = lx < 3 || ly < 3 || (split && std::abs(ly - plate / 2) < 2);
  const bool rivet = (lx % 16 == 8 && (ly < 9 && ly > 5)) || (ly % 16 == 8 && lx < 9 && lx > 5);
  float v = 150 + (Hash(cx, cy, 7) % 70) + 20 * (Octaves(x, y, size, 8, 3, 3) - 0.5f);
  if (split && ly > plate / 2) v -= 18;
  if (seam) v = 70;
  else if (rivet) v = 110;
  p[0] = Byte(v);
  p[1] = Byte(v);
  p[2] = Byte(v * 1.04f);
  p[3] = 255;
}

void Noise(int x, int y, int size, unsigned char* p)
{
  const float v = Octaves(x, y, size, 16, 5, 11);
  p[0] = p[1] = p[2] = Byte(128 + (v - 0.5f) * 400);
  p[3] = 255;
}

void Tiles(int x, int y, int size, unsigned char* p)
{
  const int tile = size / 4, lx = x % tile, ly = y % tile;
  float v = 165 + (Hash(x / tile, y / tile, 9) % 40);
  if (lx < 2 || ly < 2) v = 80;
  p[0] = Byte(v);
  p[1] = Byte(v);
  p[2] = Byte(v * 1.03f);
  p[3] = 255;
}

void Windows(int x, int y, int size, unsigned char* p)
{
  // A row of small windows across the middle of each tile.
  const int tile = size / 4, lx = x % tile, ly = y % tile;
  const bool window = ly >= 13 && ly < 19 && lx >= 4 && lx < 28 && (lx - 4) % 6 < 4;
  p[0] = p[1] = p[2] = window ? 255 : 0;
  p[3] = 255;
}

void Rock(int x, int y, int size, unsigned char* p)
{
  const float v = Octaves(x, y, size, 8, 7, 21);
  const float g = 60 + v * 150;
  p[0] = Byte(g * 1.05f);
  p[1] = Byte(g);
  p[2] = Byte(g * 0.9f);
  p[3] = 255;
}

void SignBack(int x, int y, int size, unsigned char* p)
{
  const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
  const bool frame = edge >= 10 && edge < 18;
  p[0] = Byte(frame ? 30 : 8);
  p[1] = Byte(frame ? 120 : 18 + y / 40);
  p[2] = Byte(frame ? 160 : 40 + y / 24);
  p[3] = 255;
}

void PlanetSurface(int x, int y, int size, unsigned char* p)
{
  const float v = Octaves(x, y, size, 8, 6, 31);
  p[0] = p[1] = p[2] = Byte(60 + v * 140);
  p[3] = 255;
}

// Grey stripes 1 to 4 columns wide, 128 to 255 each, as the ring maker
// draws them.
void RingStripes(int x, int y, int size, unsigned char* p)
{
  int column = 0, width = 1 + Hash(0, 0, 41) % 4, grey = 128 + Hash(0, 1, 41) % 128, k = 0;
  for (column = 0; column < x; ++column) {
    if (++k >= width) {
      k = 0;
      width = 1 + Hash(column, 2, 41) % 4;
      grey = 128 + Hash(column, 3, 41) % 128;
    }
  }
  p[0] = p[1] = p[2] = (unsigned char)grey;
  p[3] = 255;
}

struct StandIn {
  const char* name;  // the image asset's name
  const char* file;  // its file in the content folder's media
  int size;
  Painter paint;
  bool repeat;  // registered images repeat; generated ones are clamped
};

const StandIn kImages[] = {
    {"panels", "panels.png", 512, Panels, true},
    {"random", "random.png", 512, Noise, true},
    {"tiles", "tiles.png", 128, Tiles, true},
    {"tilesw", "tilesw.png", 128, Windows, true},
    {"asteroid", "ast2.png", 1024, Rock, true},
    {"holoback_1", "holoback_1.png", 512, SignBack, true},
    {"planet surface", nullptr, 256, PlanetSurface, false},
    {"ring stripes", nullptr, 64, RingStripes, false},
};

// The engine's file commands take a path outside their folders with
// "raw:" in front.
std::string Raw(const std::string& path) { return "raw:" + path; }

bool FileExists(const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// --------------------------------------------------------------- subjects

// What the game gives each kind of object: model, images on stages 0 to 2,
// shader, scale and UV scale of stage 0.
struct Kind {
  const char* name;
  const char* model;
  const char* images[3];
  const char* shader;
  float scale;
  float uvScale;
};

const Kind kKinds[] = {
    {"shuttle", "shuttle", {"panels", "random", nullptr}, "tech", 1, 1},
    {"fighter", "fighter", {"panels", "random", nullptr}, "tech", 2, 1},
    {"cruiser", "cruiser", {"panels", "random", nullptr}, "tech", 4, 1},
    // A small moon's worth of rock (Phobos).
    {"asteroid", "asteroid", {"asteroid", "random", nullptr}, "asteroid", 1100, 1},
    // Saturn at the far pass's scale: its radius.
    {"planet", "sphere", {"planet surface", nullptr, nullptr}, "planet", 116464 * 0.005f, 1},
    {"station", "station", {"tiles", "random", "tilesw"}, "largeobj", 500, 1},
    {"gate", "gate", {"panels", "random", nullptr}, "tech", 100, 6},
    // The sun's billboard at the far pass's scale.
    {"star", nullptr, {nullptr, nullptr, nullptr}, "star", 1392700 * 0.01f, 1},
};

const Kind& KindOf(Subject s) { return kKinds[(int)s]; }

unsigned int NewObject() { return g_nextObject++; }

// A clock that stands still at the engine's time zero, so that what moves
// with time (the sun's rays, the sign's scan lines) draws the same way
// every time.
long long StillCounter() { return 0; }
long long StillFrequency() { return 1000; }
void NoSleep(unsigned int) {}
const TYN::cClockSource kStillClock = {StillCounter, StillFrequency, NoSleep};

}  // namespace

const char* Scene::Name(Subject subject) { return KindOf(subject).name; }

Scene::Scene(const std::string& contentDir, bool realMedia) : m_content(contentDir), m_realMedia(realMedia) {}

Scene::~Scene()
{
  Clear();
  for (const auto& image : m_images) TYN::DeleteImage(image.second);
}

void Scene::Clear()
{
  for (unsigned int id : g_objects) TYN::DeleteObject(id);
  g_objects.clear();
  TYN::DeletePointLight(kSignLight);
  m_object = 0;
  m_ring = 0;
}

unsigned int Scene::Image(const char* name)
{
  auto found = m_images.find(name);
  if (found != m_images.end()) return found->second;
  for (const StandIn& s : kImages) {
    if (std::string(s.name) != name) continue;
    const unsigned int id = g_nextImage++;
    const std::string file = s.file ? m_content + "/media/" + s.file : "";
    if (m_realMedia && s.file && FileExists(file)) {
      TYN::LoadImage(id, Raw(file).c_str());
    } else {
      std::vector<unsigned char> pixels((size_t)s.size * s.size * 4);
      for (int y = 0; y < s.size; ++y) {
        for (int x = 0; x < s.size; ++x) s.paint(x, y, s.size, &pixels[((size_t)y * s.size + x) * 4]);
      }
      cImage* image = new cImage();
      image->LoadFromData(s.size, s.size, pixels.data(), cImage::FORMAT_RGBA);
      image->SetID(id);
      TYN::g_Images.AddItem(image, id);
    }
    TYN::SetImageWrapU(id, s.repeat ? 1 : 0);
    TYN::SetImageWrapV(id, s.repeat ? 1 : 0);
    m_images[name] = id;
    return id;
  }
  return 0;
}

unsigned int Scene::Shader(const char* name)
{
  auto found = m_shaders.find(name);
  if (found != m_shaders.end()) return found->second;
  const unsigned int id = g_nextShader++;
  const std::string stem = m_content + "/shader/" + name;
  TYN::LoadShader(id, Raw(stem + "_vc.txt").c_str(), Raw(stem + "_pc.txt").c_str());
  m_shaders[name] = id;
  return id;
}

// The model as the game registers it: a hidden template without collision,
// made from its mesh memblock. The planet's sphere gets its vertex colours
// painted first, in latitude bands.
unsigned int Scene::Model(const char* name, bool paintBands)
{
  const std::string path = m_content + "/model/" + name + ".mesh";
  if (!FileExists(path)) {
    m_error = "no model file " + path;
    return 0;
  }
  TYN::CreateMemblockFromFile(kMemblock, Raw(path).c_str());
  if (paintBands) {
    const int count = (int)TYN::GetMemblockInt(kMemblock, 0);
    for (int v = 0; v < count; ++v) {
      const float y = TYN::GetMeshMemblockVertexY(kMemblock, v);
      const int band = (int)std::floor((y + 1) * 22);
      const int shade = (int)(Hash(band, 0, 51) % 50);
      TYN::SetMeshMemblockVertexColor(kMemblock, v, 88 + shade, 64 + shade * 2 / 3, 24 + shade / 3, 0);
    }
  }
  const unsigned int id = NewObject();
  TYN::CreateObjectFromMeshMemblock(id, kMemblock);
  TYN::DeleteMemblock(kMemblock);
  TYN::SetObjectVisible(id, 0);
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectColor(id, 32, 32, 32, 32);
  g_objects.push_back(id);
  return id;
}

bool Scene::Show(Subject subject, Faction faction)
{
  Clear();
  m_error.clear();
  m_subject = subject;
  const Kind& kind = KindOf(subject);
  const unsigned int shader = Shader(kind.shader);
  if (!TYN::GetShaderExists(shader)) {
    m_error = std::string("shader ") + kind.shader + " did not load";
    return false;
  }

  // The sun as the far pass sets it: from the upper right, in front.
  TYN::SetSunActive(1);
  TYN::SetSunDirection(-0.45f, -0.55f, -0.7f);
  TYN::SetAmbientColor(77, 77, 77);

  if (subject == Subject::kStar) {
    const unsigned int object = NewObject();
    TYN::CreateObjectPlane(object, kind.scale, kind.scale);
    TYN::SetObjectCollisionMode(object, 0);
    TYN::SetObjectShader(object, shader);
    TYN::SetObjectLightMode(object, 0);
    TYN::SetObjectTransparency(object, 2);
    g_objects.push_back(object);
    m_object = object;
    m_radius = kind.scale * 0.5f;
    return true;
  }

  const unsigned int model = Model(kind.model, subject == Subject::kPlanet);
  if (!model) return false;
  unsigned int object = 0;
  if (subject == Subject::kPlanet) {
    // The planet is an object of its own from the painted memblock, tinted
    // by a quarter of its base colour.
    object = model;
    TYN::SetObjectColor(object, 16, 16, 8, 0);
    TYN::SetObjectVisible(object, 1);
    TYN::SetObjectScale(object, kind.scale, kind.scale, kind.scale);
  } else {
    object = NewObject();
    TYN::InstanceObject(object, model);
    g_objects.push_back(object);
    TYN::SetObjectCollisionMode(object, 0);
    TYN::SetObjectScale(object, kind.scale, kind.scale, kind.scale);
    TYN::SetObjectColor(object, 16, 16, 16, 0);
    if (kind.uvScale != 1) TYN::SetObjectUVScale(object, 0, kind.uvScale, kind.uvScale);
    TYN::SetObjectVisible(object, 1);
  }
  for (unsigned int stage = 0; stage < 3; ++stage) {
    if (kind.images[stage]) TYN::SetObjectImage(object, Image(kind.images[stage]), stage);
  }
  TYN::SetObjectShader(object, shader);
  if (faction == Faction::kPlayer) TYN::SetObjectColor(object, 0, 0, 128, 0);
  if (faction == Faction::kOther) TYN::SetObjectColor(object, 104, 22, 61, 0);
  m_object = object;
  const float extent = std::max(TYN::GetObjectSizeMaxX(model) - TYN::GetObjectSizeMinX(model),
                                std::max(TYN::GetObjectSizeMaxY(model) - TYN::GetObjectSizeMinY(model),
                                         TYN::GetObjectSizeMaxZ(model) - TYN::GetObjectSizeMinZ(model)));
  m_radius = extent * 0.5f * kind.scale;

  if (subject == Subject::kPlanet) {
    // The ring: a unit plane turned flat, three diameters wide, drawn
    // additively.
    const unsigned int ring = NewObject();
    TYN::CreateObjectPlane(ring, 1, 1);
    g_objects.push_back(ring);
    TYN::SetObjectCollisionMode(ring, 0);
    TYN::SetObjectCullMode(ring, 2);
    TYN::SetObjectImage(ring, Image("ring stripes"), 0);
    TYN::SetObjectShader(ring, Shader("ring"));
    TYN::SetObjectColor(ring, 128, 128, 160, 0);
    TYN::SetObjectTransparency(ring, 2);
    TYN::RotateObjectLocalX(ring, 90);
    TYN::FixObjectPivot(ring);
    TYN::SetObjectScale(ring, kind.scale * 6, 1, kind.scale * 6);
    TYN::SetSunDirection(-0.6f, -0.35f, -0.7f);
    m_radius = kind.scale * 3;
    m_ring = ring;
  }
  if (subject == Subject::kStation) {
    // The hologram's light, 260 out along the station's Z axis.
    TYN::CreatePointLight(kSignLight, 0, 0, 260, 300, 255, 255, 255);
    MakeSign();
    if (!TYN::GetShaderExists(Shader("holo"))) {
      m_error = "shader holo did not load";
      return false;
    }
  }
  return true;
}

// The station's sign as the game makes it: the panel drawn into a render
// image of the device's size (a background picture and the name in
// yellow; here also a yellow mark at the start of the name's line, to tell
// the sides apart), its top left 256 x 256 copied out and shown on an
// instance of the shared plane whose back face has its texture mirrored.
void Scene::MakeSign()
{
  const int width = TYN::GetDeviceWidth(), height = TYN::GetDeviceHeight();
  const unsigned int target = g_nextImage++, sign = g_nextImage++;
  TYN::SetVirtualResolution(width, height);
  TYN::CreateRenderImage(target, width, height, 0, 0);
  TYN::SetRenderToImage(target, 0);
  TYN::CreateSprite(kSprite, Image("holoback_1"));
  TYN::SetSpritePosition(kSprite, 0, 0);
  TYN::SetSpriteSize(kSprite, 256, 256);
  TYN::DrawSprite(kSprite);
  TYN::DeleteSprite(kSprite);
  TYN::CreateSprite(kSprite, 0);
  TYN::SetSpritePosition(kSprite, 24, 40);
  TYN::SetSpriteSize(kSprite, 40, 40);
  TYN::SetSpriteColor(kSprite, 255, 255, 0, 255);
  TYN::DrawSprite(kSprite);
  TYN::DeleteSprite(kSprite);
  cText text;
  text.SetString("Earth Orbital");
  text.SetSize(32);
  text.SetAlignment(1);
  text.SetMaxWidth(256);
  text.SetPosition(128, 112);
  text.SetColor(255, 255, 0, 255);
  text.Draw();
  TYN::CopyImage(sign, target, 0, 0, 256, 256);
  TYN::SetRenderToScreen();
  TYN::SetVirtualResolution(1024, 768);
  TYN::DeleteImage(target);

  const unsigned int source = NewObject();
  TYN::CreateObjectPlane(source, 10, 10);
  TYN::CreateMemblockFromObjectMesh(kMemblock, source, 1);
  TYN::DeleteObject(source);
  for (int v = 6; v < 12; ++v) {
    TYN::SetMeshMemblockVertexUV(kMemblock, v, 1 - TYN::GetMeshMemblockVertexU(kMemblock, v),
                                 TYN::GetMeshMemblockVertexV(kMemblock, v));
  }
  TYN::CreateObjectFromMeshMemblock(source, kMemblock);
  TYN::DeleteMemblock(kMemblock);
  g_objects.push_back(source);
  TYN::SetObjectCollisionMode(source, 0);
  TYN::SetObjectColor(source, 255, 255, 255, 255);
  TYN::SetObjectVisible(source, 0);

  const unsigned int plane = NewObject();
  TYN::InstanceObject(plane, source);
  g_objects.push_back(plane);
  TYN::SetObjectColor(plane, 255, 255, 255, 255);
  TYN::SetObjectScale(plane, 0.01f, 0.01f, 1);
  TYN::SetObjectTransparency(plane, 2);
  TYN::SetObjectCollisionMode(plane, 0);
  TYN::SetObjectLightMode(plane, 0);
  TYN::SetObjectVisible(plane, 1);
  TYN::SetObjectShader(plane, Shader("holo"));
  TYN::SetObjectRotation(plane, 180, 0, 0);
  TYN::MoveObjectLocalY(plane, 0.1f);
  TYN::MoveObjectLocalZ(plane, -1.01f);
  TYN::SetObjectImage(plane, sign, 0);
  TYN::FixObjectToObject(plane, m_object);
}

Picture Scene::Render(View view)
{
  // The subject's middle, and where the camera stands.
  const unsigned int id = m_object;
  float centre[3] = {0, 0, 0};
  if (m_subject != Subject::kStar && m_subject != Subject::kPlanet) {
    const float s = KindOf(m_subject).scale;
    centre[0] = (TYN::GetObjectSizeMinX(id) + TYN::GetObjectSizeMaxX(id)) * 0.5f * s;
    centre[1] = (TYN::GetObjectSizeMinY(id) + TYN::GetObjectSizeMaxY(id)) * 0.5f * s;
    centre[2] = (TYN::GetObjectSizeMinZ(id) + TYN::GetObjectSizeMaxZ(id)) * 0.5f * s;
  }
  // The station is shown with its sign; the gate's ring is as tall as it is
  // wide and would fill the picture.
  float d = m_radius * (m_subject == Subject::kStation ? 3.2f : m_subject == Subject::kGate ? 2.3f : 1.75f);
  float dir[3] = {0, 0, 1};
  switch (view) {
    case View::kFront:
      break;
    case View::kSide:
      dir[0] = 1, dir[2] = 0;
      break;
    case View::kAbove:
      dir[1] = 1, dir[2] = 0.0001f;
      break;
    case View::kBehind:
      dir[2] = -1;
      break;
    case View::kThreeQuarter:
      dir[0] = 0.62f, dir[1] = 0.42f, dir[2] = 0.66f;
      break;
    case View::kSignFront:
    case View::kSignBehind:
      // The sign hangs 505 out on +Z, 50 below the axis, 50 wide.
      centre[0] = 0, centre[1] = -50, centre[2] = 505;
      d = 75;
      dir[2] = view == View::kSignFront ? 1 : -1;
      break;
  }
  const float eye[3] = {centre[0] + dir[0] * d, centre[1] + dir[1] * d, centre[2] + dir[2] * d};
  Quaternion look;
  look.LookAt(-dir[0], -dir[1], -dir[2], 0);
  TYN::SetCameraPosition(1, eye[0], eye[1], eye[2]);
  TYN::SetCameraRotationQuat(1, look.w, look.x, look.y, look.z);
  TYN::SetCameraRange(1, d * 0.02f, d * 20);
  if (m_subject == Subject::kStar) TYN::SetObjectRotationQuat(id, look.w, look.x, look.y, look.z);

  TYN::SetClockSource(&kStillClock);
  TYN::PlatformRestartTimer();
  TYN::SetClearColor(0, 0, 0);
  TYN::ClearScreen();
  TYN::Update(0);
  TYN::Render();
  TYN::SetClockSource(nullptr);
  TYN::PlatformRestartTimer();

  Picture picture;
  picture.width = TYN::GetDeviceWidth();
  picture.height = TYN::GetDeviceHeight();
  unsigned char* pixels = nullptr;
  cRenderer::ReadScreenPixels(&pixels, 0, 0, picture.width, picture.height);
  picture.rgba.resize((size_t)picture.width * picture.height * 4);
  // GL's rows run from the bottom.
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char* row = pixels + (size_t)(picture.height - 1 - y) * picture.width * 4;
    std::copy(row, row + picture.width * 4, picture.rgba.begin() + (size_t)y * picture.width * 4);
  }
  delete[] pixels;
  for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  return picture;
}

Picture Half(const Picture& picture)
{
  Picture half;
  half.width = picture.width / 2;
  half.height = picture.height / 2;
  half.rgba.resize((size_t)half.width * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) {
          sum += picture.rgba[((size_t)(2 * y + k / 2) * picture.width + 2 * x + k % 2) * 4 + c];
        }
        half.rgba[((size_t)y * half.width + x) * 4 + c] = (unsigned char)((sum + 2) / 4);
      }
    }
  }
  return half;
}

bool SavePicture(const Picture& picture, const std::string& path)
{
  if (picture.rgba.empty()) return false;
  const unsigned int id = g_nextImage++;
  cImage* image = new cImage();
  image->LoadFromData(picture.width, picture.height, picture.rgba.data(), cImage::FORMAT_RGBA);
  image->SetID(id);
  TYN::g_Images.AddItem(image, id);
  TYN::SaveImage(id, Raw(path).c_str());
  TYN::DeleteImage(id);
  return FileExists(path);
}

Picture LoadPicture(const std::string& path)
{
  Picture picture;
  if (!FileExists(path)) return picture;
  const unsigned int id = g_nextImage++;
  TYN::LoadImage(id, Raw(path).c_str());
  cImage* image = TYN::GetImagePtr(id);
  unsigned char* data = nullptr;
  if (image && image->GetPixelData(&data)) {
    picture.width = image->GetWidth();
    picture.height = image->GetHeight();
    picture.rgba.assign(data, data + (size_t)picture.width * picture.height * 4);
  }
  delete[] data;
  TYN::DeleteImage(id);
  return picture;
}

double DifferentShare(const Picture& a, const Picture& b, int tolerance)
{
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1;
  size_t different = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++different;
        break;
      }
    }
  }
  return double(different) / (a.rgba.size() / 4);
}

}  // namespace content_scene
