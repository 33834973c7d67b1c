// The holographic display: the shared plane with its back face's texture
// mirrored, a station's sign with its light, rendered into an image and
// read back, then drawn on its plane with the game's hologram shader (the
// name present, not mirrored and upright, from in front and from behind),
// a second station's sign without the first's name, the ninth light, and a
// sign that waits while the window has no area.
#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/ImageFiles.h"
#include "game/hud/HudState.h"
#include "game/objects/SpaceState.h"
#include "HudTest.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "render/face/Shaders.h"

namespace {

using hud_test::RGB;

class Holograms : public hud_test::HudTest {
 protected:
  void SetUp() override
  {
    HudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The sign's font is pack 1.
    if (g_FontPacks.packs.size() < 2) g_FontPacks.packs.push_back(g_FontPacks.packs[0]);
    // A dark grey background.
    background = hud_test::MakeMemblockImage(4, 4, [](uint32_t, uint32_t) {
      return std::array<int, 4>{40, 40, 40, 255};
    });
    AssetEntry entry;
    entry.name = "holoback_1";
    entry.id = int32_t(background);
    g_Assets.images.Add("holoback_1", entry);
    AssetEntry shader;
    shader.name = "holo";
    shader.id = int32_t(HoloShader());
    g_Assets.shaders.Add("holo", shader);
    g_HudState.holo.CreatePlane();
    objects.push_back(uint32_t(g_HudState.holo.plane));
  }
  void TearDown() override
  {
    for (uint32_t id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
    for (const SpaceObject& o : g_SpaceState.entities.objects) {
      for (const OwnedResource& r : o.ownedResources) {
        if (r.kind == kOwnedObject) TYN::DeleteObject(r.id);
        else TYN::DeleteImage(r.id);
      }
    }
    TYN::DeleteImage(background);
    // The sign's font goes with the test.
    if (g_FontPacks.packs.size() > 1) g_FontPacks.packs.resize(1);
    HudTest::TearDown();
  }

  // The game's hologram shader, made from its sources once for the program:
  // a sign on its plane is seen as the game draws it.
  static uint32_t HoloShader()
  {
    static uint32_t id = 0;
    if (id != 0 && TYN::GetShaderExists(id)) return id;
    const auto source = [](const char* file) {
      std::ifstream in(std::string(TYN_TEST_DIR "/../../../tools/shaders/src/") + file);
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    };
    const std::string vertex = source("holo.vert"), pixel = source("holo.frag");
    EXPECT_FALSE(vertex.empty() || pixel.empty());
    id = uint32_t(g_Assets.NextId(kIdShader));
    TYN::LoadShaderFromString(id, vertex.c_str(), pixel.c_str());
    EXPECT_TRUE(TYN::GetShaderExists(id));
    return id;
  }

  // A station entity named so, its object a box at the origin.
  int32_t AddStation(const std::string& name)
  {
    SpaceObject station;
    station.kind = kKindStation;
    station.name = name;
    station.objectId = MakeObject(0, 0, 0);
    TYN::SetObjectVisible(station.objectId, 0);
    g_SpaceState.entities.objects.push_back(station);
    return int32_t(g_SpaceState.entities.objects.size()) - 1;
  }

  // The image the sign of entity e shows.
  static uint32_t SignImage(int32_t e)
  {
    for (const OwnedResource& r : g_SpaceState.entities.objects[size_t(e)].ownedResources) {
      if (r.kind == kOwnedImage) return r.id;
    }
    return 0;
  }
  static uint32_t SignObject(int32_t e)
  {
    for (const OwnedResource& r : g_SpaceState.entities.objects[size_t(e)].ownedResources) {
      if (r.kind == kOwnedObject) return r.id;
    }
    return 0;
  }

  // The sign's image of 256 x 256: the grey background, the name's glyphs
  // (red before yellow: not mirrored). With HOLO_LOOK set to a folder, the
  // image is also written there as sign.png.
  static void ExpectWholeSign(uint32_t image)
  {
    ASSERT_NE(image, 0u);
    int w = 0, h = 0;
    const std::vector<RGB> sign = ImagePixels(image, w, h);
    if (const char* look = std::getenv("HOLO_LOOK")) {
      unsigned char* data = nullptr;
      const uint32_t size = TYN::g_Images.GetItem(image)->GetPixelData(&data);
      if (size) WritePNGFile((std::string(look) + "/sign.png").c_str(), w, h, data);
      delete[] data;
    }
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    const Reading read = Read(sign, w, h);
    EXPECT_GT(read.red, 50);
    EXPECT_GT(read.yellow, 100);
    EXPECT_GT(read.grey, 256 * 256 / 2);
    EXPECT_TRUE(read.redFirst);
  }

  // The sign at the origin seen from in front (it faces the station's +Z,
  // where its light is: the camera on +Z turned half a turn) and from behind
  // (on -Z facing +Z).
  struct View {
    const char* side;
    float z, angleY;
  };
  static constexpr View kViews[] = {{"front", 12, 180}, {"behind", -12, 0}};
  static void RenderFrom(const View& view)
  {
    TYN::SetCameraPosition(1, 0, 0, view.z);
    TYN::SetCameraRotation(1, 0, view.angleY, 0);
    TYN::ClearScreen();
    TYN::Render();
  }

  // The glyphs' colours, in the image and as the hologram shader draws them
  // (dimmed by its scan lines and flicker, with a touch of blue and green).
  // A column of red one or two pixels wide, in a window smaller than the
  // whole size, shows no more than 90 of red.
  static bool Red(const RGB& p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }
  static bool Yellow(const RGB& p) { return p[0] > 90 && p[1] > 110 && p[2] < 40; }
  static bool White(const RGB& p) { return p[0] > 90 && p[1] > 110 && p[2] > 110; }

  // Red glyph columns on the left of the blue (black, under yellow) ones:
  // the leftmost red pixel of each glyph row lies left of the leftmost black
  // one. Counts the red and yellow pixels of an RGB picture.
  struct Reading {
    int red = 0, yellow = 0, grey = 0;
    bool redFirst = true;
  };
  static Reading Read(const std::vector<RGB>& pixels, int width, int height)
  {
    Reading reading;
    for (int y = 0; y < height; ++y) {
      int firstRed = -1, firstYellow = -1;
      for (int x = 0; x < width; ++x) {
        const RGB& p = pixels[size_t(x + width * y)];
        const bool red = Red(p);
        const bool yellow = Yellow(p);
        if (p[0] > 30 && p[0] < 50 && p[1] > 30 && p[1] < 50) ++reading.grey;
        if (red && firstRed < 0) firstRed = x;
        if (yellow && firstYellow < 0) firstYellow = x;
        reading.red += red;
        reading.yellow += yellow;
      }
      if (firstRed >= 0 && firstYellow >= 0 && firstYellow < firstRed) reading.redFirst = false;
    }
    return reading;
  }

  static std::vector<RGB> ImagePixels(uint32_t image, int& width, int& height)
  {
    std::vector<RGB> out;
    cImage* made = TYN::g_Images.GetItem(image);
    if (!made) return out;
    width = made->GetWidth();
    height = made->GetHeight();
    unsigned char* data = nullptr;
    const uint32_t size = made->GetPixelData(&data);
    if (const char* look = std::getenv("HOLO_LOOK"))
      WritePNGFile((std::string(look) + "/image" + std::to_string(image) + ".png").c_str(), width, height,
                   data);
    for (uint32_t i = 0; i + 3 < size; i += 4) out.push_back({data[i], data[i + 1], data[i + 2]});
    delete[] data;
    return out;
  }

  // Every second pixel of every second row of the window, a picture of
  // ScreenWidth() x ScreenHeight().
  static int ScreenWidth() { return (hud_test::WindowSize().width + 1) / 2; }
  static int ScreenHeight() { return (hud_test::WindowSize().height + 1) / 2; }
  static std::vector<RGB> Screen()
  {
    const tyn_test::Size window = hud_test::WindowSize();
    std::vector<RGB> out;
    for (int y = 0; y < window.height; y += 2) {
      for (int x = 0; x < window.width; x += 2) out.push_back(hud_test::WindowPixel(x, y));
    }
    return out;
  }

  uint32_t background = 0;
};

// The plane of 10 x 10 as the engine makes it, its back face's U mirrored
// (1 - U) and every V kept.
TEST_F(Holograms, TheSharedPlaneMirrorsItsBackFace)
{
  const int32_t plane = g_HudState.holo.plane;
  ASSERT_NE(plane, 0);
  const uint32_t memblock = 7;
  TYN::CreateMemblockFromObjectMesh(memblock, uint32_t(plane), 1);
  ASSERT_EQ(TYN::GetMemblockInt(memblock, 0), 12);
  struct Vertex {
    float x, y, u, v;
  };
  const Vertex kVertices[12] = {
      // the front face, facing -Z, as made
      {-5, 5, 0, 0},
      {-5, -5, 0, 1},
      {5, 5, 1, 0},
      {5, 5, 1, 0},
      {-5, -5, 0, 1},
      {5, -5, 1, 1},
      // the back face, facing +Z, made with (0, 0), (0, 1), (1, 0), (1, 0),
      // (0, 1), (1, 1)
      {5, 5, 1, 0},
      {5, -5, 1, 1},
      {-5, 5, 0, 0},
      {-5, 5, 0, 0},
      {5, -5, 1, 1},
      {-5, -5, 0, 1},
  };
  for (uint32_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(TYN::GetMeshMemblockVertexX(memblock, i), kVertices[i].x);
    EXPECT_FLOAT_EQ(TYN::GetMeshMemblockVertexY(memblock, i), kVertices[i].y);
    EXPECT_FLOAT_EQ(TYN::GetMeshMemblockVertexU(memblock, i), kVertices[i].u);
    EXPECT_FLOAT_EQ(TYN::GetMeshMemblockVertexV(memblock, i), kVertices[i].v);
  }
  TYN::DeleteMemblock(memblock);
  EXPECT_FALSE(TYN::g_Objects3D.GetItem(uint32_t(plane))->GetFlags() & TYN::cMeshOwner::kVisible);
}

TEST_F(Holograms, AStationsSignShowsItsNameReadableFromBothSides)
{
  const int32_t e = AddStation("MM");
  g_HudState.holo.Create(e);
  // The light 260 along the station's Z.
  ASSERT_EQ(g_SpaceState.holoLights.size(), 1u);
  EXPECT_EQ(g_SpaceState.holoLights[0].lightId, 1u);
  EXPECT_EQ(g_SpaceState.holoLights[0].offset.z, 260.0f);
  EXPECT_TRUE(TYN::GetPointLightExists(1));
  // The panel is empty for the next station.
  EXPECT_TRUE(g_HudState.holo.panel.elements.empty());

  ExpectWholeSign(SignImage(e));

  // On the plane in the scene, seen from in front and from behind.
  const uint32_t q = SignObject(e);
  ASSERT_NE(q, 0u);
  TYN::SetObjectPosition(q, 0, 0, 0);
  TYN::SetObjectScale(q, 1, 1, 1);
  for (const View& view : kViews) {
    SCOPED_TRACE(view.side);
    RenderFrom(view);
    const Reading seen = Read(Screen(), ScreenWidth(), ScreenHeight());
    if (const char* look = std::getenv("HOLO_LOOK")) {
      const tyn_test::Size window = hud_test::WindowSize();
      unsigned char* data = nullptr;
      cRenderer::ReadScreenPixels(&data, 0, 0, window.width, window.height);
      WritePNGFile((std::string(look) + "/" + view.side + ".png").c_str(), window.width, window.height, data);
      delete[] data;
    }
    // More than 20 of each read in a window of the whole size, and as many
    // for its area in a smaller one.
    const tyn_test::Size window = hud_test::WindowSize();
    const int least = 20 * window.width * window.height / (hud_test::kWidth * hud_test::kHeight);
    EXPECT_GT(seen.red, least);
    EXPECT_GT(seen.yellow, least);
    EXPECT_TRUE(seen.redFirst);
  }
}

// Attached as a station's sign is, turned half a turn about X, a name at
// the top left of the panel stays at the top left from in front and from
// behind.
TEST_F(Holograms, TheSignIsUprightAsItIsAttached)
{
  const int32_t e = AddStation("");
  HoloDisplay& holo = g_HudState.holo;
  holo.panel.AddElement(HudElement(0, 0, 256, 256, kImageElement, 1, "holoback_1"));
  HudElement text(0, 0, 256, 64, kTextElement, 0, "M");
  text.fontPack = 1;
  holo.panel.AddElement(text);
  holo.Attach(e, 0, 0, 0, 180, 0, 0, 0.3f);
  for (const View& view : kViews) {
    SCOPED_TRACE(view.side);
    RenderFrom(view);
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1, redX = -1, redY = -1, whiteX = -1;
    const tyn_test::Size window = hud_test::WindowSize();
    for (int y = 0; y < window.height; ++y) {
      for (int x = 0; x < window.width; ++x) {
        const RGB p = hud_test::WindowPixel(x, y);
        if (p[0] + p[1] + p[2] > 60) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        if (redX < 0 && Red(p)) redX = x, redY = y;
        if (redY == y && whiteX < 0 && White(p)) whiteX = x;
      }
    }
    ASSERT_GE(redX, 0);
    EXPECT_LT(redX, (minX + maxX) / 2);
    EXPECT_LT(redY, (minY + maxY) / 2);
    EXPECT_GT(whiteX, redX);
  }
}

TEST_F(Holograms, EachStationGetsItsOwnSignAndLight)
{
  const int32_t a = AddStation("MMMM");
  g_HudState.holo.Create(a);
  const int32_t b = AddStation("M");
  g_HudState.holo.Create(b);
  ASSERT_NE(SignImage(a), SignImage(b));
  int w = 0, h = 0;
  const std::vector<RGB> firstSign = ImagePixels(SignImage(a), w, h);
  const Reading first = Read(firstSign, w, h);
  const std::vector<RGB> secondSign = ImagePixels(SignImage(b), w, h);
  const Reading second = Read(secondSign, w, h);
  // One glyph against four: the first name is not in the second.
  EXPECT_GT(first.yellow, 2 * second.yellow);
  EXPECT_GT(second.yellow, 0);
  // Lights 1 to 8, then none.
  for (int n = 2; n < 8; ++n) g_HudState.holo.Create(AddStation("s"));
  EXPECT_EQ(g_SpaceState.holoLights.back().lightId, 8u);
  // The ninth is refused by the engine; the sign is still made.
  TYN::SetErrorMode(1);
  tyn_test::CaptureReports(true);
  const int32_t ninth = AddStation("s");
  g_HudState.holo.Create(ninth);
  EXPECT_EQ(g_SpaceState.holoLights.back().lightId, 0u);
  EXPECT_EQ(tyn_test::TakeReports().size(), 1u);
  tyn_test::CaptureReports(false);
  EXPECT_NE(SignImage(ninth), 0u);
}

// A window smaller than the sign's panel still gets the whole sign.
TEST_F(Holograms, ASignIsWholeInAWindowSmallerThanIt)
{
  const int32_t e = AddStation("MM");
  const int width = TYN::GetDeviceWidth(), height = TYN::GetDeviceHeight();
  TYN::SetErrorMode(1);
  tyn_test::CaptureReports(true);
  TYN::SetDeviceSize(200, 150);
  g_HudState.holo.Create(e);
  TYN::SetDeviceSize(width, height);
  const std::vector<std::string> reports = tyn_test::TakeReports();
  tyn_test::CaptureReports(false);
  EXPECT_TRUE(reports.empty()) << reports.front();
  ExpectWholeSign(SignImage(e));
}

TEST_F(Holograms, ASignWaitsWhileTheWindowHasNoArea)
{
  const int32_t e = AddStation("MM");
  const int width = TYN::GetDeviceWidth(), height = TYN::GetDeviceHeight();
  TYN::SetDeviceSize(0, 0);
  g_HudState.holo.Create(e);
  EXPECT_EQ(SignImage(e), 0u);
  EXPECT_NE(SignObject(e), 0u);
  ASSERT_EQ(g_HudState.holo.pending.size(), 1u);
  EXPECT_TRUE(g_HudState.holo.panel.elements.empty());
  g_HudState.holo.RenderPending();
  EXPECT_EQ(SignImage(e), 0u);
  TYN::SetDeviceSize(width, height);
  g_HudState.holo.RenderPending();
  EXPECT_TRUE(g_HudState.holo.pending.empty());
  const uint32_t image = SignImage(e);
  ASSERT_NE(image, 0u);
  int w = 0, h = 0;
  const std::vector<RGB> sign = ImagePixels(image, w, h);
  const Reading read = Read(sign, w, h);
  EXPECT_GT(read.yellow, 100);
  EXPECT_TRUE(read.redFirst);
}

}  // namespace
