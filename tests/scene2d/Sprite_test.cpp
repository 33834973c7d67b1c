// cSprite: sizes, offsets, positions, angles, flips, vertices, colours,
// the on-screen and hit tests (no GL needed), then images, texture
// coordinates and transparency on the GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Scene2DGL.h"
#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "scene2d/Sprite.h"
#include "scene3d/TargetList.h"

namespace {

using tyn_test::RGB;

// 1024 x 768 virtual units on a device of the given size, with the display
// aspect 4/3 times the stretch factor.
void Display(float stretch = 1, int deviceW = 1024, int deviceH = 768)
{
  // The device and virtual sizes are global display state, so tests that change them call
  // Display() again at the end. With stretch 1 no aspect is set here, so that closing call counts
  // on these two calls to bring back the plain 4/3 display.
  TYN::SetDeviceSize(deviceW, deviceH);
  TYN::SetVirtualResolution(1024, 768);
  // A stretch of 1.5 asks for an aspect of 4/3 * 1.5 = 2, which makes each virtual unit 1.5 times
  // as wide as it is tall.
  if (stretch != 1) TYN::SetDisplayAspect(4.0f / 3.0f * stretch);
}

// The corner order is the one GetVertexData writes, so expected tables can be compared index by
// index. Depth is left out.
struct Quad {
  float x[4], y[4];  // top-left, bottom-left, top-right, bottom-right
};

// Asks for positions alone by passing null for the texture coordinates and colours. The sprite
// must be visible: an invisible one writes nothing, and the array would be read uninitialised.
Quad Vertices(const cSprite& sprite)
{
  float positions[12];
  sprite.GetVertexData(positions, nullptr, nullptr);
  Quad q;
  for (int i = 0; i < 4; ++i) {
    // Positions come as x, y, z triples, so vertex 2 starts at index 6.
    q.x[i] = positions[3 * i];
    q.y[i] = positions[3 * i + 1];
  }
  return q;
}

void ExpectQuad(const Quad& got, const Quad& want, const char* what)
{
  // The tolerance absorbs float rounding from the sine and cosine of a turn; the case name and
  // vertex number identify a failure in a table run.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got.x[i], want.x[i], 1e-3) << what << " vertex " << i;
    EXPECT_NEAR(got.y[i], want.y[i], 1e-3) << what << " vertex " << i;
  }
}

// A 10 x 20 sprite with its top-left corner at (100, 50): offset point
// (105, 60).
std::unique_ptr<cSprite> Box()
{
  auto sprite = std::make_unique<cSprite>();
  // With no offset set, the offset point is the middle, (5, 10) from the corner. SetPosition then
  // makes the corner the point that stays put when the size or offset changes, which later tests
  // rely on.
  sprite->SetSize(10, 20, true);
  sprite->SetPosition(100, 50);
  return sprite;
}

TEST(Sprite, NewSpriteWithoutImage)
{
  // Without an image the default sprite looks square on the display. At stretch 1.5 a unit is 1.5
  // times as wide as tall, so 10 units across need 10 * 1.5 = 15 down, and the centred offset is
  // 7.5.
  struct Case {
    float stretch;
    float height;
  } cases[] = {{1, 10}, {1.5f, 15}};
  for (const Case& c : cases) {
    Display(c.stretch);
    cSprite sprite;
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 10);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), c.height);
    EXPECT_FLOAT_EQ(sprite.GetX(), 0);
    EXPECT_FLOAT_EQ(sprite.GetY(), 0);
    EXPECT_FLOAT_EQ(sprite.GetXByOffset(), 5);
    EXPECT_FLOAT_EQ(sprite.GetYByOffset(), c.height / 2);
    EXPECT_EQ(sprite.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(sprite.GetTransparency(), 0);
    EXPECT_EQ(sprite.GetDepth(), 10);
    EXPECT_TRUE(sprite.GetVisible());
    EXPECT_EQ(sprite.GetShader(), cShader::GetShaderColor());
    // Masking first and comparing with the full set requires all three flags at once while
    // ignoring any others.
    EXPECT_EQ(
        sprite.GetFlags() & (cSprite::kWidthFromImage | cSprite::kHeightFromImage | cSprite::kKeepCorner),
        cSprite::kWidthFromImage | cSprite::kHeightFromImage | cSprite::kKeepCorner);
  }
  Display();
}

TEST(Sprite, SizesAndTheirOffsets)
{
  Display();
  // A negative width is derived from the height, zero becomes 0.00001 instead of an empty size,
  // and an offset set by hand scales with the size: from 10 x 20 to 20 x 40, (2, 5) becomes (4,
  // 10).
  struct Case {
    const char* what;
    float offsetX, offsetY;  // negative: none set
    float width, height;
    float wantW, wantH, wantOffsetX, wantOffsetY;
  } cases[] = {
      {"centred", -1, -1, 30, 40, 30, 40, 15, 20},
      {"zero size", -1, -1, 0, 0, 0.00001f, 0.00001f, 0.000005f, 0.000005f},
      {"width from height", -1, -1, -1, 20, 20, 20, 10, 10},
      {"set offset scales", 2, 5, 20, 40, 20, 40, 4, 10},
  };
  for (const Case& c : cases) {
    auto sprite = Box();
    // The offset has to be set before the resize, since it is the resize that scales it.
    if (c.offsetX >= 0) sprite->SetOffset(c.offsetX, c.offsetY);
    sprite->SetSize(c.width, c.height, true);
    EXPECT_FLOAT_EQ(sprite->GetWidth(), c.wantW) << c.what;
    EXPECT_FLOAT_EQ(sprite->GetHeight(), c.wantH) << c.what;
    // Near 100 neighbouring floats are about 0.0000076 apart, so subtracting the position cannot
    // return an offset of 0.000005 exactly. Hence an absolute tolerance instead of a float
    // comparison.
    EXPECT_NEAR(sprite->GetXByOffset() - sprite->GetX(), c.wantOffsetX, 1e-5) << c.what;
    EXPECT_NEAR(sprite->GetYByOffset() - sprite->GetY(), c.wantOffsetY, 1e-5) << c.what;
    // Placed by its corner, the sprite keeps the corner.
    EXPECT_FLOAT_EQ(sprite->GetX(), 100) << c.what;
    EXPECT_FLOAT_EQ(sprite->GetY(), 50) << c.what;
  }
}

TEST(Sprite, OffsetsScalesAndPlacement)
{
  Display();
  auto sprite = Box();
  // Scaling keeps the offset point and its place on the sprite.
  sprite->SetScale(2, 3);
  // The offset within the sprite scales from (5, 10) to (10, 30), so the corner moves to 105 - 10
  // = 95 and 60 - 30 = 30.
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 20);
  EXPECT_FLOAT_EQ(sprite->GetHeight(), 60);
  EXPECT_FLOAT_EQ(sprite->GetXByOffset(), 105);
  EXPECT_FLOAT_EQ(sprite->GetYByOffset(), 60);
  EXPECT_FLOAT_EQ(sprite->GetX(), 95);
  EXPECT_FLOAT_EQ(sprite->GetY(), 30);
  // The scale is of the unscaled size; this one keeps the corner.
  sprite->SetScaleKeepCorner(0.5f, 1);
  // 0.5 * 10 = 5; taken from the current width of 20 it would be 10.
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 5);
  EXPECT_FLOAT_EQ(sprite->GetHeight(), 20);
  EXPECT_FLOAT_EQ(sprite->GetX(), 95);
  EXPECT_FLOAT_EQ(sprite->GetY(), 30);

  // Placed by its corner, a new offset moves the offset point, not the sprite.
  auto corner = Box();
  corner->SetOffset(0, 0);
  EXPECT_FLOAT_EQ(corner->GetX(), 100);
  EXPECT_FLOAT_EQ(corner->GetXByOffset(), 100);
  // Placed by its offset point, the sprite moves instead.
  auto point = Box();
  // The sprite does not move here, as (105, 60) is already its offset point. The call only changes
  // which point is held, so the next SetOffset shifts the corner from 100 to 105.
  point->SetPositionByOffset(105, 60);
  point->SetOffset(0, 0);
  EXPECT_FLOAT_EQ(point->GetXByOffset(), 105);
  EXPECT_FLOAT_EQ(point->GetX(), 105);
}

TEST(Sprite, AnglesAreKeptInRadiansFromZeroToTwoPi)
{
  const float pi = 3.14159265f;
  // Whole turns are removed in either direction: 450 - 360 = 90, and -450 + 720 = 270, which is 3
  // * pi / 2.
  struct Case {
    float degrees, radians;
  } cases[] = {{0, 0}, {90, pi / 2}, {-90, 3 * pi / 2}, {450, pi / 2}, {-450, 3 * pi / 2}, {180, pi}};
  cSprite sprite;
  for (const Case& c : cases) {
    sprite.SetAngle(c.degrees);
    EXPECT_NEAR(sprite.GetAngleRad(), c.radians, 2e-5) << c.degrees;
  }
}

TEST(Sprite, Vertices)
{
  // With y pointing down, a quarter turn takes (dx, dy) from the offset point to (-dy, dx). The
  // top-left corner at (-5, -10) goes to (10, -5), which is (115, 55). At stretch 2 that becomes
  // (10 / 2, -5 * 2) = (5, -10), which is (110, 50).
  struct Case {
    const char* what;
    float stretch;
    float offsetX, offsetY;  // negative: centred
    float degrees;
    Quad want;
  } cases[] = {
      {"plain", 1, -1, -1, 0, {{100, 100, 110, 110}, {50, 70, 50, 70}}},
      // Turned clockwise on the screen about the offset point (105, 60).
      {"quarter turn", 1, -1, -1, 90, {{115, 95, 115, 95}, {55, 55, 65, 65}}},
      {"half turn", 1, -1, -1, 180, {{110, 110, 100, 100}, {70, 50, 70, 50}}},
      // About the top-left corner.
      {"corner offset", 1, 0, 0, 90, {{100, 80, 100, 80}, {50, 50, 60, 60}}},
      // Twice as wide display pixels: x shrinks and y grows by 2 in the turn.
      {"stretched turn", 2, -1, -1, 90, {{110, 100, 110, 100}, {50, 50, 70, 70}}},
  };
  for (const Case& c : cases) {
    Display(c.stretch);
    auto sprite = Box();
    if (c.offsetX >= 0) {
      sprite->SetOffset(c.offsetX, c.offsetY);
      sprite->SetPosition(100, 50);
    }
    sprite->SetAngle(c.degrees);
    ExpectQuad(Vertices(*sprite), c.want, c.what);
  }
  Display();
}

TEST(Sprite, FlipsMirrorTheOffset)
{
  Display();
  auto sprite = Box();
  sprite->SetOffset(2, 3);
  sprite->SetPosition(100, 50);
  // A flip measures the offset from the opposite side: 10 - 2 = 8 across and 20 - 3 = 17 down. The
  // steps share one sprite, so the repeated {1, 0} proves that SetFlip sets a state and does not
  // toggle, and the last step must restore (2, 3).
  struct Step {
    int horizontal, vertical;
    float offsetX, offsetY;
  } steps[] = {{1, 0, 8, 3}, {1, 0, 8, 3}, {1, 1, 8, 17}, {0, 1, 2, 17}, {0, 0, 2, 3}};
  for (const Step& s : steps) {
    sprite->SetFlip(s.horizontal, s.vertical);
    EXPECT_FLOAT_EQ(sprite->GetXByOffset() - sprite->GetX(), s.offsetX) << s.horizontal << s.vertical;
    EXPECT_FLOAT_EQ(sprite->GetYByOffset() - sprite->GetY(), s.offsetY) << s.horizontal << s.vertical;
    EXPECT_EQ((sprite->GetFlags() & cSprite::kFlipH) != 0, s.horizontal != 0);
    EXPECT_EQ((sprite->GetFlags() & cSprite::kFlipV) != 0, s.vertical != 0);
  }
}

TEST(Sprite, SnappedVerticesFallOnDevicePixels)
{
  Display(1, 512, 384);  // two virtual units per device pixel
  cSprite sprite;
  sprite.SetSize(10, 20, true);
  sprite.SetPosition(101.2f, 50.9f);
  sprite.SetSnap(1);
  // In device pixels the corner is at 101.2 / 2 = 50.6 and 50.9 / 2 = 25.45. These round to 51 and
  // 25, giving 102 and 50 in virtual units.
  ExpectQuad(Vertices(sprite), {{102, 102, 112, 112}, {50, 70, 50, 70}}, "snapped");
  // Turning snapping off brings back the exact coordinates, so snapping affects the vertices
  // written and not the stored position.
  sprite.SetSnap(0);
  ExpectQuad(Vertices(sprite), {{101.2f, 101.2f, 111.2f, 111.2f}, {50.9f, 70.9f, 50.9f, 70.9f}}, "free");
  Display();
}

TEST(Sprite, ColoursDepthAndPixelFill)
{
  Display(1, 512, 384);
  auto sprite = Box();
  sprite->SetColor(10, 20, 300, 40);
  // Packed as red, green, blue, alpha from the highest byte down, with 300 clamped to 255: 0A, 14,
  // FF, 28.
  EXPECT_EQ(sprite->GetColor(), 0x0A14FF28u);
  sprite->SetDepth(2500);
  float positions[12];
  unsigned char colours[16];
  // The fill counter is global and adds up over calls, so it is cleared right before the single
  // call being measured.
  TYN::pixelFillCount = 0;
  sprite->GetVertexData(positions, nullptr, colours);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(colours[4 * i], 10);
    EXPECT_EQ(colours[4 * i + 1], 20);
    EXPECT_EQ(colours[4 * i + 2], 255);
    EXPECT_EQ(colours[4 * i + 3], 40);
    // Depth reaches the vertices scaled down: 2500 / 10000 = 0.25, the same at all four corners.
    EXPECT_FLOAT_EQ(positions[3 * i + 2], 0.25f);
  }
  // 10 x 20 units are 5 x 10 device pixels.
  EXPECT_EQ(TYN::pixelFillCount, 50u);

  // An invisible sprite writes nothing and fills nothing.
  sprite->SetVisible(0);
  // The buffer is filled with a value the sprite would not produce, so a write to any element
  // shows.
  std::vector<float> untouched(12, -7.0f);
  sprite->GetVertexData(untouched.data(), nullptr, nullptr);
  EXPECT_EQ(untouched, std::vector<float>(12, -7.0f));
  EXPECT_EQ(TYN::pixelFillCount, 50u);
  Display();
}

TEST(Sprite, DepthChangesAreMarkedOnlyWhenTheyHappen)
{
  cSprite sprite;
  // A new sprite already has depth 10, so this sets the same value and must not raise the flag.
  sprite.SetDepth(10);
  EXPECT_EQ(sprite.GetFlags() & cSprite::kDepthChanged, 0u);
  sprite.SetDepth(-5);
  EXPECT_NE(sprite.GetFlags() & cSprite::kDepthChanged, 0u);
  EXPECT_EQ(sprite.GetDepth(), -5);
}

TEST(Sprite, TransparencyFollowsAlphaUntilSet)
{
  cSprite sprite;
  // The steps run in order on one sprite. Until SetTransparency is called, alpha below 255 selects
  // mode 1 and 255 selects mode 0; after it, mode 2 stays whatever the alpha.
  struct Step {
    int alpha;  // negative: SetTransparency(2)
    int mode;
  } steps[] = {{255, 0}, {254, 1}, {255, 0}, {-1, 2}, {100, 2}, {255, 2}};
  for (const Step& s : steps) {
    if (s.alpha < 0) sprite.SetTransparency(2);
    else sprite.SetColor(255, 255, 255, (unsigned int)s.alpha);
    EXPECT_EQ(sprite.GetTransparency(), s.mode) << s.alpha;
  }
  sprite.SetAlpha(999);
  EXPECT_EQ(sprite.GetColor() & 0xFF, 255u);
}

TEST(Sprite, OnScreenTestCountsTouchingTheEdge)
{
  Display();
  cSprite sprite;  // 10 x 10: radius sqrt(50) about its centre
  // The test uses the circle around the sprite, not its edges. Centred at x = -7.07 the sprite's
  // right edge is at -2.07, already outside, yet it still counts as on screen.
  const float r = std::sqrt(50.0f);
  struct Case {
    float x, y;
    bool onScreen;
  } cases[] = {
      {-r, 100, true}, {-r - 0.01f, 100, false},      {1024 + r, 100, true}, {1024 + r + 0.01f, 100, false},
      {100, -r, true}, {100, 768 + r + 0.01f, false},
  };
  for (const Case& c : cases) {
    sprite.SetPositionByOffset(c.x, c.y);
    EXPECT_EQ(sprite.IsOnScreen(), c.onScreen) << c.x << ", " << c.y;
  }
}

TEST(Sprite, HitTest)
{
  // The edges belong to the sprite. For a turned sprite the point is judged in the sprite's own
  // frame: (114, 56) is (9, -4) from the offset point, which turns back to (-4, -9), within 5
  // across and 10 down.
  struct Case {
    const char* what;
    float stretch, degrees;
    bool scissor;
    float x, y;
    bool hit;
  } cases[] = {
      {"centre", 1, 0, false, 105, 60, true},
      {"top-left corner", 1, 0, false, 100, 50, true},
      {"left of it", 1, 0, false, 99.9f, 50, false},
      {"bottom-right corner", 1, 0, false, 110, 70, true},
      {"right of it", 1, 0, false, 110.1f, 70, false},
      // Turned a quarter, the sprite spans 95..115 across and 55..65 down.
      {"turned, inside", 1, 90, false, 114, 56, true},
      {"turned, was inside", 1, 90, false, 104, 51, false},
      // On stretched pixels the quarter turn spans 100..110 and 50..70 again.
      {"stretched turn, inside", 2, 90, false, 108, 52, true},
      {"stretched turn, outside", 2, 90, false, 111, 60, false},
      // The scissor (100, 50) to (105, 60) cuts the sprite.
      {"inside the scissor", 1, 0, true, 103, 55, true},
      {"outside the scissor", 1, 0, true, 107, 55, false},
  };
  for (const Case& c : cases) {
    Display(c.stretch);
    auto sprite = Box();
    sprite->SetAngle(c.degrees);
    if (c.scissor) sprite->SetScissor(100, 50, 105, 60);
    EXPECT_EQ(sprite->HitTest(c.x, c.y), c.hit) << c.what;
  }
  Display();
}

TEST(Sprite, LeavesTheTargetListWhenItGoes)
{
  cSprite* sprite = new cSprite();
  cSprite other;
  // The sprite is listed twice, so its destructor must remove every entry of its own and leave the
  // other sprite's in place.
  TYN::g_TargetList = {sprite, &other, sprite};
  delete sprite;
  EXPECT_EQ(TYN::g_TargetList, (std::vector<const void*>{&other}));
  TYN::g_TargetList.clear();
}

// --- on the GL context: images ---

class SpriteImages : public tyn_test::Scene2DGLTest {};

TEST_F(SpriteImages, SizeFromTheImage)
{
  cImage* image = SolidImage(1, 64, 32, tyn_test::kRed);
  // The missing side follows the image's 2:1 shape: 100 wide gives 100 * 32 / 64 = 50 high, and a
  // stretch of 1.5 raises that to 75. With both sides negative the image's own size is used.
  struct Case {
    float stretch;
    float width, height;  // asked
    float wantW, wantH;
  } cases[] = {{1, -1, -1, 64, 32}, {1, 100, -1, 100, 50}, {1, -1, 16, 32, 16}, {1.5f, 100, -1, 100, 75}};
  for (const Case& c : cases) {
    TYN::SetDisplayAspect(float(kWidth) / kHeight * c.stretch);
    cSprite sprite(image);
    sprite.SetSize(c.width, c.height, true);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), c.wantW) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(sprite.GetHeight(), c.wantH) << c.width << " x " << c.height;
    EXPECT_EQ(sprite.GetShader(), cShader::GetShaderTexColor());
  }
  TYN::SetDisplayAspect(0);
}

TEST_F(SpriteImages, TextureCoordinates)
{
  cImage* image = SolidImage(1, 64, 32, tyn_test::kRed);
  // Coordinates run from the offset to the offset plus 1 / scale: offset 0.25 with scale 2 gives
  // 0.25 to 0.75. A flip swaps the two ends.
  struct Case {
    const char* what;
    float offsetU, offsetV, scaleU, scaleV;
    int flipH, flipV;
    float u[4], v[4];  // top-left, bottom-left, top-right, bottom-right
  } cases[] = {
      {"whole image", 0, 0, 1, 1, 0, 0, {0, 0, 1, 1}, {0, 1, 0, 1}},
      {"left half", 0, 0, 2, 1, 0, 0, {0, 0, 0.5f, 0.5f}, {0, 1, 0, 1}},
      {"centre strip", 0.25f, 0, 2, 1, 0, 0, {0.25f, 0.25f, 0.75f, 0.75f}, {0, 1, 0, 1}},
      // The offset moves the right edge as well, also at scale 1.
      {"shifted", 0.25f, 0.5f, 1, 1, 0, 0, {0.25f, 0.25f, 1.25f, 1.25f}, {0.5f, 1.5f, 0.5f, 1.5f}},
      {"flipped across", 0, 0, 1, 1, 1, 0, {1, 1, 0, 0}, {0, 1, 0, 1}},
      {"flipped down", 0, 0, 1, 1, 0, 1, {0, 0, 1, 1}, {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    cSprite sprite(image);
    sprite.SetUVOffset(c.offsetU, c.offsetV);
    sprite.SetUVScale(c.scaleU, c.scaleV);
    sprite.SetFlip(c.flipH, c.flipV);
    float uvs[8];
    sprite.GetVertexData(nullptr, uvs, nullptr);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(uvs[2 * i], c.u[i]) << c.what << " vertex " << i;
      EXPECT_FLOAT_EQ(uvs[2 * i + 1], c.v[i]) << c.what << " vertex " << i;
    }
  }
}

TEST_F(SpriteImages, TransparentPixelsMakeItBlend)
{
  cImage* opaque = SolidImage(1, 4, 4, tyn_test::kRed);
  cImage* clear = SolidImage(2, 4, 4, tyn_test::kRed, 100);
  cSprite sprite(opaque);
  EXPECT_EQ(sprite.GetTransparency(), 0);
  // No transparency was set by hand, so the mode follows each image as it is swapped: alpha 100
  // turns blending on, and the opaque image turns it off again.
  sprite.SetImage(clear, false);
  EXPECT_EQ(sprite.GetTransparency(), 1);
  sprite.SetImage(opaque, false);
  EXPECT_EQ(sprite.GetTransparency(), 0);
  sprite.SetImage(nullptr, false);
  EXPECT_EQ(sprite.GetShader(), cShader::GetShaderColor());
}

TEST_F(SpriteImages, DeletingAnImageTheSpriteShowsLeavesItPlain)
{
  cImage* image = SolidImage(1, 4, 4, tyn_test::kRed);
  cImage* stage = SolidImage(2, 4, 4, tyn_test::kRed);
  auto sprite = std::make_unique<cSprite>(image);
  sprite->SetStageImage(1, stage);
  ASSERT_TRUE(sprite->UsesExtraStages());
  for (cImage* gone : {image, stage}) {
    // The image must leave the fixture's list before it is deleted, or the list would keep a
    // dangling pointer. The find has to succeed, since erasing the end iterator is undefined.
    m_images.erase(std::find(m_images.begin(), m_images.end(), gone));
    delete gone;
  }
  EXPECT_EQ(sprite->GetImage(), nullptr);
  EXPECT_EQ(sprite->GetImageID(), 0u);
  EXPECT_FALSE(sprite->UsesExtraStages());
  EXPECT_EQ(sprite->GetShader(), cShader::GetShaderColor());
  EXPECT_NE(sprite->GetFlags() & cSprite::kTextureChanged, 0u);
  sprite->Draw();  // draws plain, touching no freed image
}

TEST_F(SpriteImages, DrawnAloneAtItsPixels)
{
  // A 2 x 2 image: red, green on top; blue, white below.
  cImage* image = MakeImage(1, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  image->SetMagFilter(0);
  cSprite sprite(image);
  sprite.SetSize(40, 40, true);
  sprite.SetPosition(100, 60);
  sprite.Draw();
  // Each image pixel covers 20 x 20 screen pixels, and these points are the middles of the four
  // blocks. The sprite covers 100 to 139 across, so 99 and 140 are the first columns outside.
  EXPECT_EQ(Pixel(110, 70), tyn_test::kRed);
  EXPECT_EQ(Pixel(130, 70), tyn_test::kGreen);
  EXPECT_EQ(Pixel(110, 90), tyn_test::kBlue);
  EXPECT_EQ(Pixel(130, 90), tyn_test::kWhite);
  EXPECT_EQ(Pixel(99, 70), tyn_test::kBlack);
  EXPECT_EQ(Pixel(140, 70), tyn_test::kBlack);

  // Half transparent over the picture: blended.
  cSprite veil;
  veil.SetSize(40, 40, true);
  veil.SetPosition(100, 60);
  veil.SetColor(0, 0, 0, 128);
  veil.Draw();
  const RGB red = Pixel(110, 70);
  // Black at alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the red below; the margin allows for
  // rounding in the blend.
  EXPECT_NEAR(red[0], 127, 2);
}

}  // namespace
