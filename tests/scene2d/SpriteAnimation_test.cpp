// Sprite animation: frame grids cut from images, frames shown by number,
// and playing animations stepped by the per-frame update.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scene2DGL.h"
#include "scene2d/Sprite.h"

namespace {

using tyn_test::kGreen;
using tyn_test::kRed;

// Each test gets a new fixture object, so the sheet image is made anew per test and shared by the
// sprites that Sheet() returns within it. The caller owns each sprite; the image is held only by
// pointer.
class SpriteAnimation : public tyn_test::Scene2DGLTest {
 protected:
  // A sprite at the size of a 256 x 256 image.
  std::unique_ptr<cSprite> Sheet()
  {
    // Tests that call Sheet() once per case reuse the first image, so pointer comparisons with the
    // sheet stay valid.
    if (!sheet) sheet = SolidImage(1, 256, 256, kRed);
    auto sprite = std::make_unique<cSprite>(sheet);
    // The ID appears in the expected messages as "sprite (7)".
    sprite->SetID(7);
    return sprite;
  }
  static std::string TooSmall(const cImage* image)
  {
    // The message ends with the image's path, so the expected text is built from the image itself.
    return std::string("Image is not big enough to have that many animation frames ") + image->GetPath();
  }

  cImage* sheet = nullptr;
};

TEST_F(SpriteAnimation, GridsHoldWhatFitsTheImage)
{
  struct Case {
    // The count is what is asked for, the frames what the grid yields. At 64 x 64 the image holds
    // 4 x 4 = 16, so 20 is cut to 16 with a warning; 300 is wider than 256, so nothing fits.
    // Asking for 0 gives none and is not reported.
    int width, height, count;
    int frames;
    bool reported;
  } cases[] = {
      {64, 64, 16, 16, false}, {64, 64, 20, 16, true}, {300, 10, 5, 0, true},
      {64, 128, 3, 3, false},  {64, 64, 0, 0, false},
  };
  for (const Case& c : cases) {
    auto sprite = Sheet();
    // A marker replaces the last message, so one left by the previous case cannot pass for this
    // one, and "-" afterwards means nothing was reported.
    TYN::ReportWarning(cString("-"));
    sprite->SetAnimation(c.width, c.height, c.count);
    EXPECT_EQ(sprite->GetFrameCount(), c.frames) << c.width << " x " << c.height << " x " << c.count;
    EXPECT_EQ(tyn_test::LastError(), c.reported ? TooSmall(sheet) : "-") << c.width << " x " << c.count;
  }
}

TEST_F(SpriteAnimation, FramesRunAlongTheRowsAndTakeTheSpriteSize)
{
  auto sprite = Sheet();
  sprite->SetAnimation(64, 32, 10);
  // Stops the test here on failure, since the loop below indexes the frames up to 5.
  ASSERT_EQ(sprite->GetFrameCount(), 10);
  // Four frames a row: frame 6 (index 5) is the second of the second row.
  struct Case {
    // Texture coordinates are fractions of the image: a frame is 64 / 256 = 0.25 wide and 32 / 256
    // = 0.125 high. Index 5 is column 1, row 1, so it spans 0.25 to 0.5 across and 0.125 to 0.25
    // down.
    int index;
    float u1, v1, u2, v2;
  } cases[] = {{0, 0, 0, 0.25f, 0.125f}, {3, 0.75f, 0, 1, 0.125f}, {5, 0.25f, 0.125f, 0.5f, 0.25f}};
  for (const Case& c : cases) {
    const SpriteFrame& f = sprite->GetFrames()[c.index];
    EXPECT_FLOAT_EQ(f.uLeft, c.u1) << c.index;
    EXPECT_FLOAT_EQ(f.vTop, c.v1) << c.index;
    EXPECT_FLOAT_EQ(f.uRight, c.u2) << c.index;
    EXPECT_FLOAT_EQ(f.vBottom, c.v2) << c.index;
    EXPECT_EQ(f.image, sheet);
  }
  // The size came from the image, so now it comes from the frame.
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 64);
  EXPECT_FLOAT_EQ(sprite->GetHeight(), 32);
}

TEST_F(SpriteAnimation, FrameNumbersAreClamped)
{
  auto sprite = Sheet();
  TYN::ReportWarning(cString("-"));
  sprite->SetFrame(3);
  EXPECT_EQ(tyn_test::LastError(), "Tried to set an animation frame on a sprite (7) that has no animation");

  sprite->SetAnimation(64, 64, 16);
  struct Case {
    // Frame numbers start at 1, unlike the indices into GetFrames(). The last case follows 17,
    // which already left frame 16 showing, so what it adds is that 16 itself brings no message.
    int frame, shown;
    const char* error;
  } cases[] = {
      {5, 5, "-"},
      {0, 1, "Invalid frame number 0 for sprite (7), should be in the range 1 to 16."},
      {17, 16, "Invalid frame number 17 for sprite (7), should be in the range 1 to 16."},
      {16, 16, "-"},
  };
  for (const Case& c : cases) {
    TYN::ReportWarning(cString("-"));
    sprite->SetFrame(c.frame);
    EXPECT_EQ(sprite->GetCurrentFrame(), c.shown) << c.frame;
    EXPECT_EQ(tyn_test::LastError(), c.error) << c.frame;
  }
}

TEST_F(SpriteAnimation, PlayingStepsAtItsRateAndStopsOrLoops)
{
  // 8 frames a second: 0.125 s a frame; a frame is done only once its time
  // is passed, not reached.
  struct Step {
    // Times are sums of powers of two, so floats hold them exactly and the limit can be hit
    // precisely. In "backward once", 0.1875 s moves to frame 4 with 0.0625 s left over; another
    // 0.0625 s only reaches 0.125 and stays, and the next passes it and moves to 3.
    float dt;
    int frame;
    bool playing;
  };
  struct Case {
    const char* what;
    // A start above the end plays backward.
    int start, end;
    bool loop;
    std::vector<Step> steps;
  } cases[] = {
      {"backward once",
       5,
       2,
       false,
       {{0.1875f, 4, true},
        {0.0625f, 4, true},
        {0.0625f, 3, true},
        {0.125f, 2, true},
        {0.0625f, 2, true},
        {0.0625f, 2, false},
        {1.0f, 2, false}}},
      {"backward looping",
       5,
       2,
       true,
       {{0.1875f, 4, true}, {0.25f, 2, true}, {0.125f, 5, true}, {0.125f, 4, true}}},
      // Several frames in one update.
      {"forward looping", 2, 4, true, {{0.4375f, 2, true}, {0.125f, 3, true}, {0.125f, 4, true}}},
      {"forward once", 14, 16, false, {{0.5f, 16, false}}},
  };
  for (const Case& c : cases) {
    // A new sprite per case keeps leftover frame time from running into the next.
    auto sprite = Sheet();
    sprite->SetAnimation(64, 64, 16);
    sprite->PlayAnimation(8, c.start, c.end, c.loop);
    EXPECT_EQ(sprite->GetCurrentFrame(), c.start) << c.what;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      sprite->Update(c.steps[i].dt);
      EXPECT_EQ(sprite->GetCurrentFrame(), c.steps[i].frame) << c.what << " step " << i;
      EXPECT_EQ(sprite->GetPlaying(), c.steps[i].playing) << c.what << " step " << i;
    }
  }
}

TEST_F(SpriteAnimation, AFrameOfNoTimeIsNoAnimation)
{
  auto sprite = Sheet();
  sprite->SetAnimation(64, 64, 16);
  // At a rate of 0 Update must first come back at all; after half a second the start frame is
  // still shown.
  sprite->PlayAnimation(0, 1, 16, true);
  sprite->Update(0.5f);  // returns
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(SpriteAnimation, FramesOfAnotherImageShowItAtTheirSize)
{
  auto sprite = Sheet();
  sprite->SetAnimation(64, 64, 16);
  EXPECT_EQ(sprite->GetTransparency(), 0);
  cImage* other = SolidImage(2, 64, 64, kGreen, 0);
  // Two by two frames of 32 fit in 64 x 64, so 4 of the 6 are added, as numbers 17 to 20.
  // Appending alone raises the transparency, before a new frame is selected.
  sprite->AppendAnimationFrames(other, 32, 32, 6);
  EXPECT_EQ(sprite->GetFrameCount(), 20);  // 4 fit
  EXPECT_EQ(sprite->GetTransparency(), 1);

  sprite->SetFrame(18);
  EXPECT_EQ(sprite->GetImage(), other);
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 32);
  EXPECT_FLOAT_EQ(sprite->GetHeight(), 32);
  sprite->SetFrame(2);
  EXPECT_EQ(sprite->GetImage(), sheet);
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 64);

  // A frame larger than the image is never cut from it.
  sprite->AppendAnimationFrames(other, 300, 10, 2);
  EXPECT_EQ(sprite->GetFrameCount(), 20);

  sprite->ClearAnimationFrames();
  EXPECT_EQ(sprite->GetFrameCount(), 0);
  // Frame 0 stands for no frame, as real numbers start at 1.
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
}

}  // namespace
