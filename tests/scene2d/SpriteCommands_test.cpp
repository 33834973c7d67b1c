// The sprite commands over the sprite table: what they make and change, and
// their messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"
#include "Scene2DGL.h"

namespace {

using tyn_test::LastError;

// The commands work on global tables that outlive a test, so the fixture has to empty them of
// sprites again for the next one.
class SpriteCommands : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    TYN::SetDeviceSize(1024, 768);
    // Virtual and device size are equal, so one virtual unit is one pixel.
    TYN::SetVirtualResolution(1024, 768);
    // The marker stands for "no message"; tests that expect silence compare with it.
    TYN::ReportWarning(cString("-"));
  }
  // Sprites go first, as one may still point at the image. The loop ends because DeleteSprite
  // takes the sprite out of the table that GetFirst reads.
  void TearDown() override
  {
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
    delete m_image;
  }

  // An image without pixels under ID 3.
  cImage* Image()
  {
    // Call this once per test: a second call would overwrite the pointer, and TearDown would
    // delete only the later image.
    m_image = new cImage();
    m_image->SetID(3);
    TYN::g_Images.AddItem(m_image, 3);
    return m_image;
  }

  // Stays null in tests that make no image, where the delete does nothing.
  cImage* m_image = nullptr;
};

TEST_F(SpriteCommands, CreateWithoutImage)
{
  // Image 0 means no image and is no error; the sprite then starts at the origin with a size of 10
  // x 10.
  TYN::CreateSprite(5, 0);
  EXPECT_EQ(LastError(), "-");
  ASSERT_EQ(TYN::GetSpriteExists(5), 1);
  EXPECT_FLOAT_EQ(TYN::GetSpriteX(5), 0);
  EXPECT_FLOAT_EQ(TYN::GetSpriteY(5), 0);
  EXPECT_FLOAT_EQ(TYN::GetSpriteWidth(5), 10);
  EXPECT_FLOAT_EQ(TYN::GetSpriteHeight(5), 10);
  cSprite* sprite = TYN::g_Sprites.GetItem(5);
  EXPECT_EQ(sprite->GetID(), 5u);
  EXPECT_TRUE(sprite->IsInDrawList());
  // A new sprite enters the draw list at once, and as the only one it is the head.
  EXPECT_EQ(TYN::g_SpriteMgr.GetFirstEntry()->object, sprite);

  TYN::DeleteSprite(5);
  EXPECT_EQ(TYN::GetSpriteExists(5), 0);
  // Deleting takes the sprite out of the draw list as well as the table.
  EXPECT_EQ(TYN::g_SpriteMgr.GetFirstEntry(), nullptr);
}

TEST_F(SpriteCommands, CreateRefusals)
{
  // Image 3 has to exist, so that the cases naming it fail on the sprite ID alone.
  Image();
  struct Case {
    unsigned int spriteId, imageId;
    const char* message;
  } cases[] = {
      // The image is checked before the ID.
      {0, 99, "Failed to create sprite 0, Image 99 does not exist"},
      {7, 99, "Failed to create sprite 7, Image 99 does not exist"},
      {0, 0, "Failed to create sprite 0, ID must be greater than 0"},
      {0, 3, "Failed to create sprite 0, ID must be greater than 0"},
      {5, 3, "Failed to create sprite 5, ID already exists"},
  };
  TYN::CreateSprite(5, 0);
  // Moved off the origin so that a replacement, which would start at 0, could be told from the
  // first sprite.
  TYN::SetSpritePosition(5, 40, 30);
  for (const Case& c : cases) {
    // Two cases in a row expect the same text, so without the reset the second could pass on the
    // first one's message.
    TYN::ReportWarning(cString("-"));
    TYN::CreateSprite(c.spriteId, c.imageId);
    EXPECT_EQ(LastError(), c.message);
  }
  EXPECT_EQ(TYN::GetSpriteExists(7), 0);
  EXPECT_EQ(TYN::GetSpriteExists(0), 0);
  // The first sprite under 5 is untouched.
  EXPECT_FLOAT_EQ(TYN::GetSpriteX(5), 40);
  // The refused call named image 3, yet the existing sprite did not take it.
  EXPECT_EQ(TYN::g_Sprites.GetItem(5)->GetImage(), nullptr);
}

TEST_F(SpriteCommands, MissingSpriteMessages)
{
  const std::string missing = "Sprite 77 does not exist";
  struct Case {
    const char* command;
    // Getters and setters share one signature: the setters use the comma operator to return 0
    // after the call, and a getter for a missing sprite must return 0 itself.
    std::function<float()> call;
    std::string message;
  } cases[] = {
      {"GetSpriteX", [] { return TYN::GetSpriteX(77); }, missing},
      {"GetSpriteY", [] { return TYN::GetSpriteY(77); }, missing},
      {"GetSpriteWidth", [] { return TYN::GetSpriteWidth(77); }, missing},
      {"GetSpriteHeight", [] { return TYN::GetSpriteHeight(77); }, missing},
      {"SetSpritePosition", [] { return TYN::SetSpritePosition(77, 1, 2), 0.0f; }, missing},
      {"SetSpriteSize", [] { return TYN::SetSpriteSize(77, 1, 2), 0.0f; }, missing},
      {"SetSpriteScale", [] { return TYN::SetSpriteScale(77, 1, 2), 0.0f; }, missing},
      {"SetSpriteColor", [] { return TYN::SetSpriteColor(77, 1, 2, 3, 4), 0.0f; }, missing},
      {"SetSpriteColorAlpha", [] { return TYN::SetSpriteColorAlpha(77, 1), 0.0f; }, missing},
      {"SetSpriteImage", [] { return TYN::SetSpriteImage(77, 0), 0.0f; }, missing},
      // The image is checked before the sprite.
      {"SetSpriteImage", [] { return TYN::SetSpriteImage(77, 99), 0.0f; }, "Image 99 does not exist"},
      {"SetSpriteUVOffset", [] { return TYN::SetSpriteUVOffset(77, 1, 2), 0.0f; }, missing},
      {"SetSpriteUVScale", [] { return TYN::SetSpriteUVScale(77, 1, 2), 0.0f; }, missing},
      {"SetSpriteVisible", [] { return TYN::SetSpriteVisible(77, 1), 0.0f; }, missing},
      {"DrawSprite", [] { return TYN::DrawSprite(77), 0.0f; }, missing},
      // These two say nothing.
      {"GetSpriteExists", [] { return (float)TYN::GetSpriteExists(77); }, "-"},
      {"DeleteSprite", [] { return TYN::DeleteSprite(77), 0.0f; }, "-"},
  };
  for (const Case& c : cases) {
    TYN::ReportWarning(cString("-"));
    EXPECT_EQ(c.call(), 0.0f) << c.command;
    EXPECT_EQ(LastError(), c.message) << c.command;
  }
}

TEST_F(SpriteCommands, ChangesReachTheSprite)
{
  cImage* image = Image();
  TYN::CreateSprite(5, 0);
  cSprite* sprite = TYN::g_Sprites.GetItem(5);

  TYN::SetSpriteSize(5, 40, 20);
  TYN::SetSpritePosition(5, 100, 50);
  // Scale multiplies the size: 40 x 2 = 80 wide and 20 x 0.5 = 10 high.
  TYN::SetSpriteScale(5, 2, 0.5f);  // the corner stays
  EXPECT_FLOAT_EQ(TYN::GetSpriteWidth(5), 80);
  EXPECT_FLOAT_EQ(TYN::GetSpriteHeight(5), 10);
  EXPECT_FLOAT_EQ(TYN::GetSpriteX(5), 100);
  EXPECT_FLOAT_EQ(TYN::GetSpriteY(5), 50);

  // Channels are clamped to 255 and packed red first, alpha last: 300 becomes FF, 128 is 80, 0 is
  // 00 and 200 is C8. An alpha below 255 also turns transparency on.
  TYN::SetSpriteColor(5, 300, 128, 0, 200);
  EXPECT_EQ(sprite->GetColor(), 0xFF8000C8u);
  EXPECT_EQ(sprite->GetTransparency(), 1);
  // Only the alpha byte changes, and full alpha turns transparency off again.
  TYN::SetSpriteColorAlpha(5, 255);
  EXPECT_EQ(sprite->GetColor(), 0xFF8000FFu);
  EXPECT_EQ(sprite->GetTransparency(), 0);

  // A negative value hides and 2 shows, so the flag is not a plain test for nonzero.
  TYN::SetSpriteVisible(5, -1);
  EXPECT_FALSE(sprite->GetVisible());
  TYN::SetSpriteVisible(5, 2);
  EXPECT_TRUE(sprite->GetVisible());

  TYN::SetSpriteImage(5, 3);
  EXPECT_EQ(sprite->GetImage(), image);
  EXPECT_EQ(sprite->GetImageID(), 3u);
  // Image 0 takes the image off and, unlike an unknown ID, is not reported.
  TYN::SetSpriteImage(5, 0);
  EXPECT_EQ(sprite->GetImage(), nullptr);
  EXPECT_EQ(LastError(), "-");
}

}  // namespace
