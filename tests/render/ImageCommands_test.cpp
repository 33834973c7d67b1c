// The image commands: images by ID, their refusals and messages, copies,
// screen grabs, saving, deletion and the memory count; and the render target
// dropping an image's compressed copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "ImageFixtures.h"

namespace {

using tyn_test::Bytes;
using tyn_test::Pixels;

// Runs the image commands against the global table TYN::g_Images and judges them by the last
// error, the stored cImage and its pixels or sizes. The fixture empties that table before and
// after a test, which lets the tests use fixed IDs. Make fills the table without the loading
// commands, so a test of copying, saving or deleting does not depend on them. A refused command is
// checked twice where it matters: for its message, and for leaving the table as it was.
class ImageCommands : public tyn_test::ImageFileTest {
 protected:
  // The commands' IDs are the test's own: the table starts empty, whatever
  // an earlier test left in it.
  void SetUp() override
  {
    tyn_test::ImageFileTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be asked for here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    EmptyTheTable();
  }
  void TearDown() override
  {
    // A test may end with an image as the render target, so the target goes back to the screen
    // before the images are deleted.
    TYN::SetRenderToScreen();
    EmptyTheTable();
    tyn_test::ImageFileTest::TearDown();
  }
  // The table holds plain pointers, so the images are deleted one by one first. ClearAll must
  // follow, because the entries left behind point at deleted images.
  static void EmptyTheTable()
  {
    for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
    TYN::g_Images.ClearAll();
  }

  // A width x height image under the ID.
  static void Make(unsigned int id, int width, int height)
  {
    // The ID is given to the image and to the table, and the two must agree. The table's entry is
    // what EmptyTheTable later deletes.
    cImage* image = new cImage();
    image->SetID(id);
    const Pixels pixels = Gradient(width, height);
    image->LoadFromData(width, height, pixels.data(), cImage::FORMAT_RGBA);
    TYN::g_Images.AddItem(image, id);
  }
};

TEST_F(ImageCommands, LoadingRefusesIDZeroAndAnIDInUse)
{
  // The two files differ in size (2 x 2 x 4 = 16 bytes, 3 x 3 x 4 = 36), so the width tells which
  // one an ID holds.
  Put("one.png", tyn_test::EncodeRGBA(2, 2, Bytes(16, 255)));
  Put("two.png", tyn_test::EncodeRGBA(3, 3, Bytes(36, 255)));
  TYN::LoadImage(0, "one.png");
  EXPECT_EQ(LastError(), "Failed to add image one.png - image ID must be greater than 0");
  EXPECT_EQ(TYN::g_Images.GetCount(), 0u);

  TYN::LoadImage(4, "one.png");
  ASSERT_EQ(TYN::GetImageExists(4), 1);
  TYN::LoadImage(4, "two.png");
  EXPECT_EQ(LastError(), "Failed to add image two.png into image id 4 - image already added with one.png");
  // Still 2 and not 3: the refused load left the first image alone.
  EXPECT_EQ(TYN::GetImagePtr(4)->GetWidth(), 2);

  // A file that fails still takes the ID, with the Missing image.
  TYN::LoadImage(5, "none.png");
  ASSERT_EQ(TYN::GetImageExists(5), 1);
  EXPECT_EQ(TYN::GetImagePtr(5)->GetWidth(), 64);
  EXPECT_STREQ(TYN::GetImagePtr(5)->GetPath(), "none.png");
}

TEST_F(ImageCommands, CopiesStayInsideTheSourceAndNeedAnIDAndASize)
{
  Make(1, 64, 64);
  Make(2, 4, 4);
  struct Case {
    unsigned int newId, fromId;
    int x, y, width, height;
    const char* error;  // null: copied
  };
  // The source is 64 x 64. A copy from x 32 with width 32 ends at 64 and just fits; from x 33 it
  // would end at 65, as would y 60 with height 5.
  const Case cases[] = {
      {10, 1, 32, 0, 32, 8, nullptr},
      {11, 1, 33, 0, 32, 8,
       "Failed to copy from image 1 - width,height values must be within the image bounds"},
      {12, 1, 0, 60, 8, 5,
       "Failed to copy from image 1 - width,height values must be within the image bounds"},
      {13, 1, 65, 0, 1, 1, "Failed to copy from image 1 - x,y values must be within the image bounds"},
      {14, 1, -1, 0, 1, 1, "Failed to copy from image 1 - x,y values must be within the image bounds"},
      {2, 1, 0, 0, 1, 1, "Failed to copy to image 2 - image already exists "},
      {15, 9, 0, 0, 1, 1, "Failed to copy from image 9 - image does not exist "},
      {0, 1, 0, 0, 1, 1, "Failed to copy to image - image ID must be greater than 0"},
      {16, 1, 0, 0, 0, 4, "Failed to copy from image 1 - width,height values must be greater than 0"},
      {17, 1, 0, 0, 4, -3, "Failed to copy from image 1 - width,height values must be greater than 0"},
  };
  for (const Case& c : cases) {
    ClearLastError();
    // ID 2 is already taken by Make, so its refusal must leave an image there, while the other
    // refusals must not create one.
    const bool existed = TYN::GetImageExists(c.newId);
    TYN::CopyImage(c.newId, c.fromId, c.x, c.y, c.width, c.height);
    EXPECT_EQ(LastError(), c.error ? c.error : "-") << c.newId;
    if (c.error) {
      EXPECT_EQ(TYN::GetImageExists(c.newId), existed ? 1 : 0) << c.newId;
      continue;
    }
    cImage* copy = TYN::GetImagePtr(c.newId);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), c.width);
    const Pixels pixels = PixelData(*copy);
    // The first pixel of the copy is the source's pixel at x 32, y 0, which shows that the offset
    // was used.
    EXPECT_EQ((Pixels(pixels.begin(), pixels.begin() + 4)), (Pixels{32, 0, 7, 255}));
  }
}

TEST_F(ImageCommands, ScreenGrabsSortTheirCorners)
{
  TYN::UpdateDeviceSize(320, 240);
  // The mapping is calculated for that size even when the device had it.
  TYN::RecalculateDisplay();
  cRenderer::BindDefaultFrameBuffer();
  cRenderer::SetScissor(0, 0, 0, 0);
  gl.ClearColor(0, 0, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  // Yellow covers only part of the blue, so grabs of different areas could not pass as equal by
  // being one flat colour.
  cRenderer::SetScissor(0, 0, 100, 60);
  gl.ClearColor(1, 1, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  cRenderer::SetScissor(0, 0, 0, 0);

  TYN::GetImage(1, 0, 0, 100, 100);
  // 100 - 100 = 0, so this names the same square as the first grab, from its opposite corner.
  TYN::GetImage(2, 100, 100, -100, -100);
  cImage* a = TYN::GetImagePtr(1);
  cImage* b = TYN::GetImagePtr(2);
  ASSERT_TRUE(a && b);
  EXPECT_STREQ(a->GetPath(), "GetImage");
  // Two empty grabs would also be equal, so the size is asked for first.
  EXPECT_GT(a->GetWidth(), 0);
  EXPECT_EQ(a->GetWidth(), b->GetWidth());
  EXPECT_EQ(a->GetHeight(), b->GetHeight());
  EXPECT_EQ(PixelData(*a), PixelData(*b));

  TYN::GetImage(0, 0, 0, 1, 1);
  EXPECT_EQ(LastError(), "Failed to get image - image ID must be greater than 0");
  TYN::GetImage(1, 0, 0, 1, 1);
  EXPECT_EQ(LastError(), "Failed to get image into image id 1 - image already added with GetImage");
}

TEST_F(ImageCommands, RenderImagesTakeTheirIDEvenWhenTheSizeIsRefused)
{
  TYN::CreateRenderImage(0, 8, 8, 0, 0);
  EXPECT_EQ(LastError(), "Failed to create render image - image ID must be greater than 0");
  TYN::CreateRenderImage(3, 8, 8, 0, 0);
  EXPECT_EQ(TYN::GetImagePtr(3)->GetTextureWidth(), 8u);
  TYN::CreateRenderImage(3, 8, 8, 0, 0);
  EXPECT_EQ(LastError(), "Failed to create render image 3 - image already exists");
  // 100 is not a power of 2, and the last argument asks for mipmapping.
  TYN::CreateRenderImage(4, 100, 8, 0, 1);
  EXPECT_EQ(LastError(),
            "Failed to create image, width and height must be a power of 2 when using mipmapping");
  ASSERT_EQ(TYN::GetImageExists(4), 1);
  // The refused image stays in the table without a texture, so an ID that exists is no proof of a
  // texture.
  EXPECT_EQ(TYN::GetImagePtr(4)->GetTextureID(), 0u);
}

TEST_F(ImageCommands, SavingNeedsAPathAndAnImage)
{
  Make(6, 2, 2);
  TYN::SaveImage(6, "");
  EXPECT_EQ(LastError(), "Failed to save image, the string has not been assigned a value");
  TYN::SaveImage(6, nullptr);
  EXPECT_EQ(LastError(), "Failed to save image, the string has not been assigned a value");
  // The path is good here, so the message can only be about the missing image.
  TYN::SaveImage(7, "seven.png");
  EXPECT_EQ(LastError(), "Failed to save image 7 - image does not exist ");
  TYN::SaveImage(6, "six.png");
  EXPECT_TRUE(std::filesystem::exists(WriteDir() + "six.png"));
}

TEST_F(ImageCommands, DeletedIDsAreFreeAgainAndUnknownIDsAreSilent)
{
  Make(8, 2, 2);
  TYN::DeleteImage(8);
  EXPECT_EQ(TYN::GetImageExists(8), 0);
  EXPECT_EQ(TYN::GetImagePtr(8), nullptr);
  // The new size, 4 instead of 2, shows that the ID holds a new image and not the deleted one.
  Make(8, 4, 4);
  EXPECT_EQ(TYN::GetImagePtr(8)->GetWidth(), 4);

  ClearLastError();
  TYN::DeleteImage(99);
  TYN::SetImageWrapU(99, 1);
  TYN::SetImageWrapV(99, 1);
  // The "-" set by ClearLastError has survived all three calls on ID 99.
  EXPECT_EQ(LastError(), "-");
  TYN::SetImageWrapU(8, 1);
  EXPECT_EQ(TYN::GetImagePtr(8)->GetWrapU(), 1u);
  TYN::SetImageWrapV(8, 1);
  EXPECT_EQ(TYN::GetImagePtr(8)->GetWrapV(), 1u);
}

TEST_F(ImageCommands, MemoryCountsRootTexturesOnly)
{
  // Other images may already hold textures, so only the difference is checked.
  const float before = TYN::GetImageMemoryUsage();
  Make(9, 1024, 1024);
  // 1024 x 1024 pixels of 4 bytes are 4 MB.
  EXPECT_FLOAT_EQ(TYN::GetImageMemoryUsage() - before, 4.0f);
  cImage letter;
  // A sub-image uses its parent's texture and adds nothing. Being a local, it is gone before
  // TearDown deletes image 9.
  letter.MakeSubImage(TYN::GetImagePtr(9), 0, 0, 512, 512);
  EXPECT_FLOAT_EQ(TYN::GetImageMemoryUsage() - before, 4.0f);
  cImage alpha;
  const Pixels bytes(1024 * 256, 7);
  alpha.LoadFromData(1024, 256, bytes.data(), cImage::FORMAT_ALPHA);
  // An alpha image takes one byte a pixel: 1024 x 256 bytes are 0.25 MB more.
  EXPECT_FLOAT_EQ(TYN::GetImageMemoryUsage() - before, 4.25f);
}

TEST_F(ImageCommands, RenderingIntoAnImageDropsItsCompressedCopy)
{
  TYN::CreateRenderImage(12, 16, 16, 0, 0);
  cImage* image = TYN::GetImagePtr(12);
  // These bytes are no real compressed picture; only the stored size is looked at.
  const unsigned char copy[5] = {1, 2, 3, 4, 5};
  image->StoreCompressedCopy(copy, 5);
  EXPECT_EQ(image->GetCompressedCopySize(), 5u);
  // Drawing changes the texture, so a copy stored earlier would no longer match it.
  TYN::SetRenderToImage(12, 0);
  EXPECT_EQ(image->GetCompressedCopySize(), 0u);
}

}  // namespace
