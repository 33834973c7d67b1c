// The asset registry: IDs probed per kind and given back, named assets
// loaded once from their development files and cached, model extents, and
// the small shared operations (the square root, the string search, the text
// of a memblock, the game's forms of the engine's text commands).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/Particles3D.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"
#include "support/PackContent.h"
#include "support/AssetsFixture.h"

namespace {

using tyn_test::TakeReports;

const char kVertex[] =
    "attribute highp vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n";
const char kPixel[] = "void main() { gl_FragColor = vec4(1.0); }\n";

// An engine item of a kind under an ID.
struct Kind {
  const char* what;
  int32_t kind;
  std::function<void(unsigned int)> make;
  int32_t Assets::*live;  // null for a kind without a live count
};

const std::vector<Kind>& CountedKinds()
{
  static const std::vector<Kind> kinds = {
      {"image", kIdImage, [](unsigned int id) { TYN::CreateRenderImage(id, 4, 4, 0, 0); },
       &Assets::liveImages},
      {"object", kIdObject, [](unsigned int id) { TYN::CreateObjectBox(id, 1, 1, 1); }, &Assets::liveObjects},
      {"shader", kIdShader, [](unsigned int id) { TYN::LoadShaderFromString(id, kVertex, kPixel); }, nullptr},
      {"3D particles", kIdParticles,
       [](unsigned int id) { TYN::g_Particles3D.AddItem(new c3DParticles(1), id); }, nullptr},
      {"sprite", kIdSprite, [](unsigned int id) { TYN::CreateSprite(id, 0); }, &Assets::liveSprites},
      {"memblock", kIdMemblock, [](unsigned int id) { TYN::CreateMemblock(id, 1); }, &Assets::liveMemblocks},
  };
  return kinds;
}

class Registry : public tyn_test::AssetsTest {
 protected:
  void TearDown() override
  {
    for (unsigned int id = 1; id <= 8; ++id) delete TYN::g_Particles3D.RemoveItem(id);
    AssetsTest::TearDown();
  }

  void WriteFile(const std::string& name, const std::string& text)
  {
    tyn_test::WriteBytes(folders->writeDir + name, tyn_test::Bytes(text.begin(), text.end()));
  }
};

TEST_F(Registry, HandsOutTheFirstIdThatNoItemHoldsAndCountsIt)
{
  for (const Kind& k : CountedKinds()) {
    g_Assets = Assets();
    for (unsigned int id : {1u, 2u, 4u}) k.make(id);
    EXPECT_EQ(g_Assets.NextId(k.kind), 3) << k.what;
    // The counter stays at the ID until an item takes it.
    EXPECT_EQ(g_Assets.NextId(k.kind), 3) << k.what;
    k.make(3);
    EXPECT_EQ(g_Assets.NextId(k.kind), 5) << k.what;
    if (k.live) EXPECT_EQ(g_Assets.*k.live, 3) << k.what;
  }
  // Each kind has its own counter.
  EXPECT_EQ(g_Assets.nextImageId, 1);
  EXPECT_EQ(g_Assets.nextMemblockId, 5);

  // Point lights: the first free of 1 to 8, no counter; 0 when all are there.
  for (unsigned int id : {1u, 2u, 3u, 5u}) TYN::CreatePointLight(id, 0, 0, 0, 1, 255, 255, 255);
  EXPECT_EQ(g_Assets.NextId(kIdPointLight), 4);
  for (unsigned int id : {4u, 6u, 7u, 8u}) TYN::CreatePointLight(id, 0, 0, 0, 1, 255, 255, 255);
  EXPECT_EQ(g_Assets.NextId(kIdPointLight), 0);
  // Sounds and files have fixed IDs; other kinds have none.
  for (int32_t kind : {0, 3, 9, -1}) EXPECT_EQ(g_Assets.NextId(kind), 0) << kind;
}

TEST_F(Registry, AnIdGivenBackIsTheNextHandedOutAndCountsDownOnce)
{
  for (const Kind& k : CountedKinds()) {
    // The game deletes no shaders and no particle emitters.
    if (!k.live) continue;
    g_Assets = Assets();
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
      ids.push_back(g_Assets.NextId(k.kind));
      k.make(unsigned(ids.back()));
    }
    EXPECT_EQ(ids, std::vector<int32_t>({1, 2, 3})) << k.what;
    g_Assets.GiveBack(k.kind, 2);
    EXPECT_EQ(g_Assets.NextId(k.kind), 2) << k.what;
    EXPECT_EQ(g_Assets.*k.live, 3) << k.what;
    // The item gone already (deleted by whoever used it): the count still
    // falls once for the ID, and ID 0 gives nothing back.
    g_Assets.GiveBack(k.kind, 2);
    g_Assets.GiveBack(k.kind, 0);
    EXPECT_EQ(g_Assets.*k.live, 2) << k.what;
  }
  // Every counted item given back is gone.
  EXPECT_EQ(TYN::GetMemblockExists(2), 0);
  EXPECT_EQ(TYN::GetSpriteExists(2), 0);
  EXPECT_EQ(TYN::GetObjectExists(2), 0);
  EXPECT_EQ(TYN::GetImageExists(2), 0);
}

TEST_F(Registry, ANamedImageLoadsOnceFromItsFileAndRepeats)
{
  tyn_test::WriteBytes(folders->writeDir + "a.png", tyn_test::EncodePng(2, 2, tyn_test::Bytes(16, 200)));
  g_Assets.SetFromFiles(true);
  g_Assets.Add(kAssetImage, "asteroid", "a.png");
  g_Assets.Add(kAssetModel, "asteroid", "");
  g_Assets.Add(kAssetImage, "asteroid", "other.png");
  g_Assets.Add(7, "asteroid", "a.png");  // no such kind: nothing
  EXPECT_EQ(g_Assets.images.entries.size(), 2u);
  EXPECT_EQ(g_Assets.images.IndexOf("asteroid"), 0);

  const int32_t id = g_Assets.GetImage("asteroid");
  ASSERT_EQ(id, 1);
  cImage* image = TYN::GetImagePtr(1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 2);
  EXPECT_EQ(image->GetWrapU(), 1u);
  EXPECT_EQ(image->GetWrapV(), 1u);
  EXPECT_EQ(g_Assets.images.entries[0].id, 1);
  EXPECT_EQ(g_Assets.liveImages, 1);
  // Asked again: the stored ID, nothing loaded; the model of the same name
  // is a separate asset.
  EXPECT_EQ(g_Assets.GetImage("asteroid"), 1);
  EXPECT_EQ(g_Assets.liveImages, 1);
  EXPECT_EQ(TYN::GetImageExists(2), 0);
  EXPECT_EQ(g_Assets.models.entries[0].id, 0);
  // Unregistered names give 0, for every getter.
  EXPECT_EQ(g_Assets.GetImage("Asteroid"), 0);
  EXPECT_EQ(g_Assets.GetModel("nothing"), 0);
  EXPECT_EQ(g_Assets.LoadShader("nothing"), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Registry, AModelFileIsTurnedHiddenAndMeasured)
{
  // One triangle reaching x = 2: turned about its up axis it reaches x = -2.
  WriteFile("tri.obj", "v 0 0 0\nv 2 0 0\nv 0 1 0.5\nf 1 2 3\n");
  g_Assets.SetFromFiles(true);
  g_Assets.Add(kAssetModel, "shuttle", "tri.obj");
  g_Assets.Add(kAssetModel, "gate", "tri.obj");
  const int32_t id = g_Assets.GetModelAt(0);
  ASSERT_EQ(id, 1);
  EXPECT_FLOAT_EQ(TYN::GetObjectSizeMinX(1), -2);
  EXPECT_NEAR(TYN::GetObjectSizeMaxX(1), 0, 1e-6);
  // The rest pose holds the turn: the object itself is not rotated.
  EXPECT_FLOAT_EQ(TYN::GetObjectAngleY(1), 0);
  TYN::cObject3D* object = TYN::g_Objects3D.GetItem(1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetFlags() & (TYN::cMeshOwner::kVisible | TYN::cObject3D::kCollision), 0u);
  EXPECT_EQ(g_Assets.GetModel("shuttle"), 1);
  EXPECT_EQ(g_Assets.GetModel("gate"), 2);

  g_Assets.MeasureModels();
  EXPECT_EQ(g_Assets.modelExtentNames, std::vector<std::string>({"shuttle", "gate"}));
  EXPECT_FLOAT_EQ(g_Assets.ModelSize("gate"), 2);
  EXPECT_FLOAT_EQ(g_Assets.ModelSize("cruiser"), 0);
  EXPECT_EQ(TYN::GetObjectColorRed(1), 32);
  EXPECT_EQ(TYN::GetObjectAlpha(2), 32);
}

TEST_F(Registry, ADevelopmentShaderLoadsItsTwoFilesOnce)
{
  WriteFile("planet_vc.txt", kVertex);
  WriteFile("planet_pc.txt", kPixel);
  g_Assets.SetFromFiles(true);
  g_Game.LoadMedia();
  const int32_t id = g_Assets.LoadShader("planet");
  EXPECT_EQ(id, 1);
  EXPECT_EQ(TYN::GetShaderExists(1), 1);
  EXPECT_EQ(g_Assets.shaders.entries[4].id, 1);
  EXPECT_EQ(g_Assets.LoadShader("planet"), 1);
  EXPECT_EQ(TYN::GetShaderExists(2), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Registry, AMemblockReadsAsTextByteByByte)
{
  TYN::CreateMemblock(3, 4);
  const int bytes[] = {65, 0xC8, 10, 126};
  for (unsigned int i = 0; i < 4; ++i) TYN::SetMemblockByte(3, i, bytes[i]);
  EXPECT_EQ(g_Assets.StringFromMemblock(3), "A\xC3\x88\n~");
  TYN::CreateMemblock(4, 0);
  EXPECT_EQ(g_Assets.StringFromMemblock(4), "");
}

TEST(FastSqrt, IsTheInverseRootApproximationTimesX)
{
  // Negative inputs shift their bits arithmetically: -1 and -4 start from
  // a huge y and end at -inf, small ones at a tiny value above 0. Their bits
  // once overflowed a signed subtraction. Infinity gives -inf too.
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x, root;
  } cases[] = {
      {4.0f, 1.9966143f},
      {2.0f, 1.4138601f},
      {0.0f, 0.0f},
      {-0.0f, 0.0f},
      {-1.0f, -inf},
      {-4.0f, -inf},
      {-0.001f, 1.3544671e-40f},
      {-1e-10f, 4.4841551e-44f},
      {-1e-30f, 0.0f},
      {inf, -inf},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(FastSqrt(c.x), c.root) << c.x;
}

TEST(IndexOfString, FindsTheFirstEqualString)
{
  const std::vector<std::string> names = {"sphere", "Sphere", "sphere", ""};
  EXPECT_EQ(IndexOfString(names, "sphere"), 0);
  EXPECT_EQ(IndexOfString(names, "Sphere"), 1);
  EXPECT_EQ(IndexOfString(names, ""), 3);
  EXPECT_EQ(IndexOfString(names, "sphere "), -1);
  EXPECT_EQ(IndexOfString({}, "sphere"), -1);
}

TEST(EngineStrings, PassTextsOnAndTakeReturnedTexts)
{
  const struct {
    int32_t value;
    const char* text;
  } ints[] = {{0, "0"}, {-1, "-1"}, {907, "907"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : ints) EXPECT_EQ(IntToText(c.value), c.text);
  EXPECT_EQ(UIntToText(4294967295u), "4294967295");
  EXPECT_EQ(UIntToText(0), "0");
  EXPECT_EQ(CodeToChar(0xE9), "\xC3\xA9");
  EXPECT_EQ(CharToCode("\xC3\xA9t\xC3\xA9"), 0xE9);
  EXPECT_EQ(FloatToText(1.5f, 2), "1.50");
  EXPECT_EQ(StringToInteger("42"), 42);
  // No joystick in slot 8: no name.
  EXPECT_EQ(RawJoystickName(8), "");
}

}  // namespace
