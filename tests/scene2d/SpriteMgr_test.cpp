// The sprite manager on a real GL context: the draw list's order, depth
// order and the split passes read back by pixels, and batching counted in
// the draws that reach GL.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "Scene2DGL.h"
#include "scene2d/SpriteMgr.h"

namespace {

using tyn_test::DrawCounts;
using tyn_test::GLRecorder;
using tyn_test::kBlue;
using tyn_test::kGreen;
using tyn_test::kRed;
using tyn_test::kWhite;

class SpriteMgrTest : public tyn_test::Scene2DGLTest {
 protected:
  // The sprites of the draw list from head to tail, by ID.
  static std::vector<unsigned int> ListOrder()
  {
    std::vector<unsigned int> ids;
    for (TYN::DrawListEntry* e = TYN::g_SpriteMgr.GetFirstEntry(); e; e = e->next) {
      if (e->type == TYN::DrawListEntry::kSprite) ids.push_back(e->Sprite()->GetID());
    }
    return ids;
  }
};

TEST_F(SpriteMgrTest, ListHoldsNewerSpritesFirst)
{
  for (unsigned int id : {5u, 2u, 9u}) TYN::CreateSprite(id, 0);
  EXPECT_EQ(ListOrder(), (std::vector<unsigned int>{9, 2, 5}));
  // A sprite made earlier and entered again goes behind the newer ones.
  cSprite* older = TYN::g_Sprites.GetItem(2);
  TYN::g_SpriteMgr.RemoveSprite(older);
  EXPECT_FALSE(older->IsInDrawList());
  EXPECT_EQ(ListOrder(), (std::vector<unsigned int>{9, 5}));
  TYN::g_SpriteMgr.AddSprite(older);
  EXPECT_EQ(ListOrder(), (std::vector<unsigned int>{9, 2, 5}));
  // Removing the tail and the head.
  TYN::DeleteSprite(5);
  TYN::DeleteSprite(9);
  EXPECT_EQ(ListOrder(), (std::vector<unsigned int>{2}));
  EXPECT_FALSE(TYN::g_SpriteMgr.AddEntry(nullptr));
  TYN::DrawListEntry invalid;
  EXPECT_FALSE(TYN::g_SpriteMgr.AddEntry(&invalid));
}

TEST_F(SpriteMgrTest, DeeperFirstAndLaterOnTopAtEqualDepth)
{
  // Overlapping at (60, 60): red deepest, then blue; green and white share
  // a depth and white is newer.
  Place(1, 40, 40, 40, 40, kRed, 300);
  Place(2, 50, 50, 40, 40, kGreen, 20);
  Place(3, 55, 55, 40, 40, kBlue, 100);
  Place(4, 58, 58, 10, 10, kWhite, 20);
  // Depths are signed and have no range: each sprite is drawn in its
  // sorted place, whatever its depth.
  Place(5, 200, 100, 10, 10, kRed, -5);  // in front of depth 0
  Place(6, 200, 100, 10, 10, kGreen, 0);
  Place(7, 200, 150, 10, 10, kBlue, 20000);
  Place(8, 200, 150, 10, 10, kGreen, 10001);
  Place(9, 250, 150, 10, 10, kWhite, -2000000000);
  Place(10, 250, 150, 10, 10, kBlue, 2000000000);
  TYN::g_SpriteMgr.DrawAll(5000, 0);
  EXPECT_EQ(Pixel(45, 45), kRed);
  EXPECT_EQ(Pixel(52, 52), kGreen);
  EXPECT_EQ(Pixel(60, 60), kWhite);
  EXPECT_EQ(Pixel(85, 85), kGreen);
  EXPECT_EQ(Pixel(92, 92), kBlue);
  EXPECT_EQ(Pixel(205, 105), kRed);
  EXPECT_EQ(Pixel(205, 155), kGreen);
  EXPECT_EQ(Pixel(255, 155), kWhite);
  // Alone, the deepest sprite still shows.
  TYN::DeleteSprite(8);
  TYN::ClearScreen();
  TYN::g_SpriteMgr.DrawAll(5000, 0);
  EXPECT_EQ(Pixel(205, 155), kBlue);
}

TEST_F(SpriteMgrTest, SplitDepthBelongsToTheFrontPass)
{
  Place(1, 10, 10, 20, 20, kRed, 5001);
  Place(2, 40, 10, 20, 20, kGreen, 5000);
  Place(3, 70, 10, 20, 20, kBlue, 0);
  TYN::g_SpriteMgr.DrawAll(5000, 2);
  EXPECT_EQ(Pixel(20, 20), kRed);
  EXPECT_EQ(Pixel(50, 20), tyn_test::kBlack);
  EXPECT_EQ(Pixel(80, 20), tyn_test::kBlack);
  TYN::ClearScreen();
  TYN::g_SpriteMgr.DrawAll(5000, 1);
  EXPECT_EQ(Pixel(20, 20), tyn_test::kBlack);
  EXPECT_EQ(Pixel(50, 20), kGreen);
  EXPECT_EQ(Pixel(80, 20), kBlue);
}

TEST_F(SpriteMgrTest, HiddenAndOffScreenSpritesAreLeftOut)
{
  Place(1, 10, 10, 20, 20, kRed, 10);
  Place(2, 500, 10, 20, 20, kGreen, 10);  // past the right edge
  TYN::SetSpriteVisible(1, -1);
  const unsigned int calls = TYN::cSpriteMgrEx::GetDrawCallCounter();
  GLRecorder draws;
  TYN::g_SpriteMgr.DrawAll(5000, 0);
  EXPECT_TRUE(DrawCounts().empty());
  EXPECT_EQ(TYN::cSpriteMgrEx::GetDrawCallCounter(), calls);
  EXPECT_EQ(Pixel(20, 20), tyn_test::kBlack);
}

// What was drawn before the sprites (the 3D scene) leaves its texture
// bound: the first sprite of a pass still shows its own image, alone and
// at the head of a batch of the same image.
TEST_F(SpriteMgrTest, TheFirstSpriteOfAPassShowsItsOwnImage)
{
  SolidImage(1, 2, 2, kGreen);
  cImage* other = SolidImage(2, 2, 2, kRed);
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    for (int n = 0; n < count; ++n) Place(unsigned(n + 1), 10 + 30 * n, 10, 20, 20, kWhite, 10, 1);
    cRenderer::BindTextureToStage(other->GetTextureID(), 0);
    TYN::ClearScreen();
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    for (int n = 0; n < count; ++n) EXPECT_EQ(Pixel(20 + 30 * n, 20), kGreen) << n;
    for (int n = 0; n < count; ++n) TYN::DeleteSprite(unsigned(n + 1));
  }
}

// The manager keeps each sprite's vertices from frame to frame: a change
// made after frames without one is drawn where and as the sprite now is.
TEST_F(SpriteMgrTest, AChangeAfterSteadyFramesIsDrawnAnew)
{
  // A 4 x 1 image, red on the left half and blue on the right.
  MakeImage(1, 4, 1, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
  struct Case {
    const char* what;
    void (*change)(cSprite*);
    std::vector<std::pair<std::array<int, 2>, tyn_test::RGB>> pixels;  // after the change
  } cases[] = {
      {"moved",
       [](cSprite* s) { s->SetPosition(200, 150); },
       {{{{210, 155}}, kRed}, {{{15, 15}}, tyn_test::kBlack}}},
      {"resized", [](cSprite* s) { s->SetSize(80, 60); }, {{{{30, 60}}, kRed}, {{{80, 60}}, kBlue}}},
      // 40 x 20 about its centre (30, 20): now 20 wide and 40 high.
      {"turned",
       [](cSprite* s) { s->SetAngle(90); },
       {{{{30, 5}}, kRed}, {{{30, 35}}, kBlue}, {{{12, 20}}, tyn_test::kBlack}}},
      {"coloured",
       [](cSprite* s) { s->SetColor(255, 255, 0, 255); },
       {{{{15, 15}}, kRed}, {{{45, 15}}, tyn_test::kBlack}}},
      {"flipped", [](cSprite* s) { s->SetFlip(1, 0); }, {{{{15, 15}}, kBlue}, {{{45, 15}}, kRed}}},
      {"new texture coordinates",
       [](cSprite* s) { s->SetUVScale(2, 1); },
       {{{{15, 15}}, kRed}, {{{35, 15}}, kRed}}},
      {"moved while hidden, shown",
       [](cSprite* s) {
         s->SetVisible(0);
         TYN::g_SpriteMgr.DrawAll(5000, 0);
         s->SetPosition(200, 150);
         s->SetVisible(1);
       },
       {{{{210, 155}}, kRed}, {{{15, 15}}, tyn_test::kBlack}}},
      {"a new virtual resolution",
       [](cSprite*) { TYN::SetVirtualResolution(160, 120); },
       {{{{40, 30}}, kRed}, {{{90, 30}}, kBlue}}},
  };
  for (const Case& c : cases) {
    Place(1, 10, 10, 40, 20, kWhite, 10, 1);
    for (int frame = 0; frame < 2; ++frame) TYN::g_SpriteMgr.DrawAll(5000, 0);
    c.change(TYN::g_Sprites.GetItem(1));
    TYN::ClearScreen();
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    for (const auto& p : c.pixels)
      EXPECT_EQ(Pixel(p.first[0], p.first[1]), p.second) << c.what << " " << p.first[0];
    TYN::DeleteSprite(1);
    TYN::SetVirtualResolution(kWidth, kHeight);
    TYN::ClearScreen();
  }
}

TEST_F(SpriteMgrTest, ADepthChangeSortsAgain)
{
  struct Case {
    const char* what;
    int redDepth;
    tyn_test::RGB back, front;  // at (25, 25) after each pass
  } cases[] = {
      {"red in front", 5, kBlue, kRed},
      {"red behind, same pass", 30, kBlue, kBlue},
      {"red into the back pass", 6000, kRed, kBlue},
  };
  for (const Case& c : cases) {
    // Red over blue at first, both in the front pass.
    Place(1, 10, 10, 30, 30, kBlue, 20);
    Place(2, 20, 20, 30, 30, kRed, 10);
    for (int frame = 0; frame < 2; ++frame) {
      TYN::g_SpriteMgr.DrawAll(5000, 2);
      TYN::g_SpriteMgr.DrawAll(5000, 1);
    }
    EXPECT_EQ(Pixel(25, 25), kRed);
    TYN::g_Sprites.GetItem(2)->SetDepth(c.redDepth);
    TYN::ClearScreen();
    TYN::g_SpriteMgr.DrawAll(5000, 2);
    EXPECT_EQ(Pixel(25, 25), c.back == kBlue ? tyn_test::kBlack : c.back) << c.what;
    TYN::g_SpriteMgr.DrawAll(5000, 1);
    EXPECT_EQ(Pixel(25, 25), c.front) << c.what;
    for (unsigned int id : {1u, 2u}) TYN::DeleteSprite(id);
    TYN::ClearScreen();
  }
}

TEST_F(SpriteMgrTest, AHiddenSpriteInsideABatchLeavesAGap)
{
  for (unsigned int id = 1; id <= 4; ++id) Place(id, 20.0f * id, 20, 10, 10, kGreen, 10);
  TYN::g_SpriteMgr.DrawAll(5000, 0);
  // Drawn oldest first: 1, 2, 3, 4; 2 and 3 go.
  TYN::SetSpriteVisible(2, 0);
  TYN::SetSpritePosition(3, 500, 20);
  TYN::ClearScreen();
  {
    GLRecorder draws;
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    EXPECT_EQ(DrawCounts(), (std::vector<int>{12}));
  }
  EXPECT_EQ(Pixel(25, 25), kGreen);
  EXPECT_EQ(Pixel(45, 25), tyn_test::kBlack);
  EXPECT_EQ(Pixel(65, 25), tyn_test::kBlack);
  EXPECT_EQ(Pixel(85, 25), kGreen);
}

TEST_F(SpriteMgrTest, BatchesSplitOnTextureTransparencyAndScissor)
{
  cImage* a = SolidImage(1, 4, 4, kRed);
  cImage* b = SolidImage(2, 4, 4, kGreen);
  struct Case {
    const char* what;
    std::vector<int> draws;  // indices per draw
    void (*arrange)(cImage*, cImage*);
  } cases[] = {
      {"one texture", {18}, [](cImage*, cImage*) {}},
      {"a second texture between",
       {6, 6, 6},
       [](cImage*, cImage* b) { TYN::g_Sprites.GetItem(2)->SetImage(b, false); }},
      {"a second texture last",
       {12, 6},
       [](cImage*, cImage* b) { TYN::g_Sprites.GetItem(3)->SetImage(b, false); }},
      {"another transparency",
       {6, 6, 6},
       [](cImage*, cImage*) { TYN::g_Sprites.GetItem(2)->SetTransparency(2); }},
      {"a scissor",
       {6, 12},
       [](cImage*, cImage*) {
         for (unsigned int id : {2u, 3u}) TYN::g_Sprites.GetItem(id)->SetScissor(0, 0, 100, 100);
       }},
  };
  for (const Case& c : cases) {
    // Drawn oldest first at one depth: 1, 2, 3.
    for (unsigned int id = 1; id <= 3; ++id) Place(id, 20.0f * id, 20, 10, 10, kWhite, 10, 1);
    c.arrange(a, b);
    GLRecorder draws;
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    EXPECT_EQ(DrawCounts(), c.draws) << c.what;
    for (unsigned int id = 1; id <= 3; ++id) TYN::DeleteSprite(id);
  }
}

TEST_F(SpriteMgrTest, ExtraStagesAndSpriteUniformsDrawAlone)
{
  cImage* image = SolidImage(1, 4, 4, kRed);
  cImage* other = SolidImage(2, 4, 4, kBlue);
  for (unsigned int id = 1; id <= 3; ++id) Place(id, 20.0f * id, 20, 10, 10, kWhite, 10, 1);
  TYN::g_Sprites.GetItem(2)->SetStageImage(1, other);
  {
    GLRecorder draws;
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    // Batch, the sprite by itself (a strip of 4), batch.
    EXPECT_EQ(DrawCounts(), (std::vector<int>{6, 4, 6}));
  }
  EXPECT_EQ(Pixel(45, 25), kRed);

  // A shader that reads the sprite's position draws each sprite alone.
  cShader* shader = new cShader();
  ASSERT_TRUE(shader->CompileAndLink(
      "attribute vec4 position; attribute vec2 uv; uniform mat4 tyn_Ortho; uniform vec4 tyn_spritepos;"
      "varying vec2 uvv; void main() { vec4 p = position; p.z = tyn_spritepos.z; gl_Position = tyn_Ortho * p;"
      " uvv = uv; }",
      "uniform sampler2D texture0; varying vec2 uvv; void main() { gl_FragColor = texture2D(texture0, uvv); "
      "}"));
  ASSERT_NE(shader->GetFlags() & cShader::kSpriteUniforms, 0u);
  TYN::g_Sprites.GetItem(2)->SetStageImage(1, nullptr);
  for (unsigned int id = 1; id <= 3; ++id) TYN::g_Sprites.GetItem(id)->SetShader(shader);
  {
    GLRecorder draws;
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    EXPECT_EQ(DrawCounts(), (std::vector<int>{6, 6, 6}));
  }
  EXPECT_EQ(Pixel(65, 25), kRed);
  for (unsigned int id = 1; id <= 3; ++id) TYN::g_Sprites.GetItem(id)->SetShader(nullptr);
  cShader::ClearActive();
  delete shader;
  (void)image;
}

TEST_F(SpriteMgrTest, ABatchHoldsTwelveThousandAndOneSprites)
{
  struct Case {
    unsigned int count;
    std::vector<int> draws;
  } cases[] = {{12001, {6 * 12001}}, {12002, {6 * 12001, 6}}};
  for (const Case& c : cases) {
    for (unsigned int id = 1; id <= c.count; ++id) Place(id, 10, 10, 4, 4, kGreen, 10);
    GLRecorder draws;
    TYN::g_SpriteMgr.DrawAll(5000, 0);
    EXPECT_EQ(DrawCounts(), c.draws) << c.count;
    EXPECT_EQ(TYN::g_SpriteMgr.GetSpritesDrawn(), (int)c.count);
    EXPECT_EQ(Pixel(12, 12), kGreen);
    for (unsigned int id = 1; id <= c.count; ++id) TYN::DeleteSprite(id);
  }
}

}  // namespace
