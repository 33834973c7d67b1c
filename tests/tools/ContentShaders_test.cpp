// The seven shaders the content tool writes, as texts (pure ASCII, within
// their slots, the lighting declarations the engine looks for) and as the
// engine loads and draws them on the content's models the way the game
// does: each compiles and links on this GL, the pixels are checked where
// the result is certain (the sun, the ring, the lit and the dark side of a
// planet, the station's sign from both sides), and each picture is
// compared with its kept reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ContentReferences.h"
#include "ContentScene.h"
#include "render/Shader.h"
#include "scene3d/Lights.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"
#include "support/TestEngine.h"
#include "tools/ContentFixture.h"

namespace {

using content_scene::Faction;
using content_scene::Picture;
using content_scene::Scene;
using content_scene::Subject;
using content_scene::View;

struct ShaderCase {
  const char* name;
  size_t slot;
  bool lit;  // lights itself through the engine's lighting functions
};

const ShaderCase kShaders[] = {
    {"tech", 3000, true},    {"star", 1500, false},    {"ring", 1700, false}, {"asteroid", 2800, true},
    {"planet", 2400, false}, {"largeobj", 3200, true}, {"holo", 1846, false},
};

std::string ReadText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ShaderPath(const char* name, const char* suffix)
{
  return std::string(ORVANE_CONTENT_DIR) + "/shader/" + name + suffix;
}

TEST(ContentShaderTexts, PureAsciiWithinTheSlotsAndLitThroughTheEngine)
{
  for (const ShaderCase& c : kShaders) {
    SCOPED_TRACE(c.name);
    const std::string vertex = ReadText(ShaderPath(c.name, "_vc.txt"));
    const std::string pixel = ReadText(ShaderPath(c.name, "_pc.txt"));
    ASSERT_FALSE(vertex.empty());
    ASSERT_FALSE(pixel.empty());
    // A 4-byte length, then both texts.
    EXPECT_LE(4 + vertex.size() + pixel.size(), c.slot);
    for (const std::string* text : {&vertex, &pixel}) {
      for (unsigned char ch : *text) ASSERT_TRUE(ch == '\n' || (ch >= 32 && ch < 127)) << int(ch);
      // GLSL 1.10 as the engine compiles it: it puts the version line in.
      EXPECT_EQ(std::string::npos, text->find("#version"));
    }
    // The engine makes a template of a vertex text that declares its
    // lighting function exactly so.
    const bool declares =
        vertex.find("vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );") != std::string::npos;
    EXPECT_EQ(c.lit, declares);
    EXPECT_EQ(std::string::npos, pixel.find("GetPSLighting"));
    EXPECT_EQ(std::string::npos, pixel.find("ApplyFog"));
  }
}

// ------------------------------------------------------------- drawing

class ContentShaders
    : public tyn_test::ContentEngineTest<content_scene::kReferenceSize, content_scene::kReferenceSize> {
 protected:
  void TearDown() override
  {
    scene_.reset();
    ContentEngineTest::TearDown();
  }

  // The subject on show, with no report on the way.
  Scene& Show(Subject subject, Faction faction = Faction::kNone)
  {
    if (!scene_) scene_.reset(new Scene(ORVANE_CONTENT_DIR, false));
    EXPECT_TRUE(scene_->Show(subject, faction)) << scene_->Error();
    return *scene_;
  }

  Picture Render(View view)
  {
    Picture p = scene_->Render(view);
    EXPECT_EQ(std::vector<std::string>(), tyn_test::TakeReports());
    return p;
  }

  static const unsigned char* At(const Picture& p, int x, int y)
  {
    return &p.rgba[((size_t)y * p.width + x) * 4];
  }
  static int Brightness(const Picture& p, int x, int y)
  {
    const unsigned char* c = At(p, x, y);
    return std::max(c[0], std::max(c[1], c[2]));
  }
  // Yellow pixels (red and green well above blue) in a box of the picture.
  static int Yellow(const Picture& p, int x0, int y0, int x1, int y1)
  {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* c = At(p, x, y);
        if (std::min(c[0], c[1]) > c[2] + 60) ++count;
      }
    }
    return count;
  }

  std::unique_ptr<Scene> scene_;
  static const unsigned int kNearLight = 2;
};

TEST_F(ContentShaders, EachCompilesLinksAndDrawsOnItsModel)
{
  const Subject subjects[] = {Subject::kShuttle, Subject::kAsteroid, Subject::kPlanet,
                              Subject::kStation, Subject::kGate,     Subject::kStar};
  for (Subject s : subjects) {
    SCOPED_TRACE(Scene::Name(s));
    Scene& scene = Show(s);
    // A point light next to it too, as near a station's sign: the lit
    // shaders get a variant with one light per vertex.
    const float r = scene.Radius();
    TYN::CreatePointLight(kNearLight, r, r, r, 4 * r, 255, 200, 150);
    const Picture p = Render(View::kThreeQuarter);
    TYN::DeletePointLight(kNearLight);
    // The mesh drew with its user shader (or the template's variant for the
    // lights of the scene), valid.
    TYN::cObject3D* object = TYN::g_Objects3D.GetItem(scene.Object());
    ASSERT_NE(nullptr, object);
    cShader* shader = object->GetMesh(0)->GetActiveShader();
    ASSERT_NE(nullptr, shader);
    EXPECT_TRUE(shader->IsValid());
    EXPECT_TRUE(shader->GetFlags() & cShader::kNotGenerated);
    // Something of it shows.
    int lit = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) lit += Brightness(p, x, y) > 40;
    EXPECT_GT(lit, p.width * p.height / 50);
  }
}

TEST_F(ContentShaders, SunIsBrightInTheMiddleAndBlackAtTheCorners)
{
  Show(Subject::kStar);
  const Picture p = Render(View::kFront);
  const int w = p.width, h = p.height;
  EXPECT_GT(Brightness(p, w / 2, h / 2), 240);
  // The billboard fills the middle 0.82 of the view: near its corners and
  // its edges.
  const int in = int(w * 0.13f) + 2;
  for (int x : {in, w - 1 - in}) {
    for (int y : {in, h - 1 - in}) EXPECT_LT(Brightness(p, x, y), 4) << x << ", " << y;
  }
  EXPECT_LT(Brightness(p, w / 2, in), 4);
  EXPECT_LT(Brightness(p, in, h / 2), 4);
}

TEST_F(ContentShaders, RingIsBlackInsideAndOutsideItsBand)
{
  Scene& scene = Show(Subject::kPlanet);
  // The ring alone, from above.
  TYN::SetObjectVisible(scene.Object(), 0);
  const Picture p = Render(View::kAbove);
  const int w = p.width, c = w / 2;
  // Seen from 1.75 ring radii the ring's half width spans 0.816 of the
  // half view: rings from 0.42 to 0.95 of it.
  const float half = c * 0.816f;
  EXPECT_LT(Brightness(p, c, c), 4);
  EXPECT_LT(Brightness(p, c + int(half * 0.3f), c), 4);
  EXPECT_GT(Brightness(p, c + int(half * 0.7f), c), 60);
  EXPECT_GT(Brightness(p, c, c - int(half * 0.7f)), 60);
  EXPECT_LT(Brightness(p, c + int(half * 0.99f), c), 4);
}

TEST_F(ContentShaders, PlanetIsLitBySunAloneFromItsPaintAndTexture)
{
  Scene& scene = Show(Subject::kPlanet);
  TYN::SetObjectVisible(scene.Ring(), 0);
  // The sun shines from the front: the day side faces the front view, the
  // night side the view from behind.
  const Picture day = Render(View::kFront);
  const int c = day.width / 2;
  const unsigned char* middle = At(day, c, c);
  EXPECT_GT(middle[0], 60);
  // Orange paint: more red than blue.
  EXPECT_GT(middle[0], middle[2] + 30);
  const Picture night = Render(View::kBehind);
  EXPECT_LT(Brightness(night, c, c), 8);
}

TEST_F(ContentShaders, SignReadsTheRightWayFromBothSides)
{
  Scene& scene = Show(Subject::kStation);
  // The sign alone: the station behind it hidden.
  TYN::SetObjectVisible(scene.Object(), 0);
  // The mark at the start of the name (the sign's top left) seen from 75
  // at a 70 degree view: the sign spans the middle 0.476 of the view.
  const int w = content_scene::kReferenceSize;
  const int x0 = int(w * 0.30f), x1 = int(w * 0.39f), y0 = int(w * 0.33f), y1 = int(w * 0.42f);
  for (View v : {View::kSignFront, View::kSignBehind}) {
    SCOPED_TRACE(v == View::kSignFront ? "front" : "behind");
    const Picture p = Render(v);
    EXPECT_GT(Yellow(p, x0, y0, x1, y1), (x1 - x0) * (y1 - y0) / 2);
    // Not mirrored left to right, nor turned upside down.
    EXPECT_LT(Yellow(p, w - x1, y0, w - x0, y1), (x1 - x0) * (y1 - y0) / 10);
    EXPECT_LT(Yellow(p, x0, w - y1, x1, w - y0), (x1 - x0) * (y1 - y0) / 10);
  }
}

TEST_F(ContentShaders, PicturesMatchTheirReferences)
{
  for (const content_scene::Reference& r : content_scene::kReferences) {
    SCOPED_TRACE(r.file);
    Show(r.subject, r.faction);
    const Picture p = content_scene::Half(Render(r.view));
    const Picture reference = content_scene::LoadPicture(std::string(ORVANE_REFERENCE_DIR) + "/" + r.file);
    ASSERT_FALSE(reference.rgba.empty());
    EXPECT_LT(content_scene::DifferentShare(p, reference, 24), 0.02);
  }
}

}  // namespace
