// Images from image memblocks and PNG memblocks on the GL context: their
// pixels, the content of an image under the ID replaced (its texture off
// every stage), and the blocks and IDs that are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "render/ImageCommands.h"
#include "render/ImageFixtures.h"
#include "support/MeshMemblocks.h"

namespace {

using tyn_test::Bytes;
using tyn_test::Pixels;
using tyn_test::TakeReports;
typedef std::vector<std::string> Reports;

// The image and memblock tables are globals that outlive a test, so the fixture empties both at
// the end. A test may then use the same small IDs as the one before it and still find them free.
class MemblockImage : public tyn_test::ImageGLTest {
 protected:
  void SetUp() override
  {
    // Capture starts before the base class brings up the context, so a report made on the way
    // lands in the captured list. TakeReports below then drops it, and a test sees only the
    // reports of its own commands.
    tyn_test::CaptureReports(true);
    ImageGLTest::SetUp();
    TakeReports();
  }
  void TearDown() override
  {
    tyn_test::CaptureReports(false);
    // The tests also make an image under the ID 0. It is taken out of the table and deleted on its
    // own, so the walk on the next line cannot meet it a second time.
    delete TYN::g_Images.RemoveItem(0);
    for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
    for (cMemblock* m = TYN::g_Memblocks.GetFirst(); m; m = TYN::g_Memblocks.GetNext()) {
      TYN::DeleteMemblock(m->m_iID);
    }
  }

  // The ID must be free and above 0. CreateMemblock only reports otherwise, and the byte writes
  // would then go to the block already under that ID.
  static void Make(unsigned int id, const Bytes& bytes)
  {
    TYN::CreateMemblock(id, unsigned(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) TYN::SetMemblockByte(id, unsigned(i), bytes[i]);
  }

  // An image memblock: width, height, a bit depth, then the pixels.
  static Bytes ImageBlock(uint32_t width, uint32_t height, const Bytes& pixels, uint32_t depth = 32)
  {
    Bytes out;
    // Three 32-bit words put the pixels at byte 12. Nothing here compares the pixels with width x
    // height x 4, so the refusal test can build blocks whose header claims more than they hold.
    tyn_test::Put32(out, width);
    tyn_test::Put32(out, height);
    tyn_test::Put32(out, depth);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }

  // The texture GL has bound on a unit.
  static GLint BoundOnUnit(unsigned int unit)
  {
    // GL answers GL_TEXTURE_BINDING_2D for the active unit only, so the unit is selected before
    // the query.
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    GLint texture = -1;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    gl.ActiveTexture(GL_TEXTURE0);
    return texture;
  }
};

// Three RGBA pixels a row, two rows. The second row holds the alphas 0 and 128, and its differing
// channel values would show a swapped channel or row.
const Bytes kSixPixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                          10,  20, 30, 0,   40, 50,  60, 128, 70, 80, 90,  255};

TEST_F(MemblockImage, AnImageMemblockBecomesAnImageWithItsPixels)
{
  // The bit depth is not read; the ID 0 is accepted.
  Make(1, ImageBlock(3, 2, kSixPixels, 7));
  TYN::CreateImageFromMemblock(0, 1);
  EXPECT_TRUE(TakeReports().empty());
  cImage* image = TYN::GetImagePtr(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 3);
  EXPECT_EQ(image->GetHeight(), 2);
  EXPECT_EQ(PixelData(*image), kSixPixels);
  // The alphas 0 and 128 of the second row make this true; the first row is opaque throughout.
  EXPECT_TRUE(image->HasTransparency());
  // The memblock stays.
  EXPECT_EQ(TYN::GetMemblockSize(1), 12u + 24u);
}

TEST_F(MemblockImage, ReplacingAnImageTakesItsTextureOffAllEightStages)
{
  // The two blocks differ in size as well as in content, so the replacement has to take over new
  // dimensions too.
  Make(1, ImageBlock(2, 1, {1, 2, 3, 255, 4, 5, 6, 255}));
  Make(2, ImageBlock(3, 2, kSixPixels));
  TYN::CreateImageFromMemblock(5, 1);
  cImage* image = TYN::GetImagePtr(5);
  ASSERT_NE(image, nullptr);
  // Kept because the image may name another texture once its content is replaced.
  const GLuint old = image->GetTextureID();
  for (unsigned int stage : {3u, 7u}) image->BindToStage(stage);

  TYN::CreateImageFromMemblock(5, 2);
  EXPECT_TRUE(TakeReports().empty());
  // The image object itself is reused, so pointers to it held elsewhere stay good.
  EXPECT_EQ(TYN::GetImagePtr(5), image);
  EXPECT_EQ(PixelData(*image), kSixPixels);
  for (unsigned int stage = 1; stage < 8; ++stage) {
    EXPECT_NE(cRenderer::GetTextureOnStage(stage), old) << stage;
  }
  // A stage that still named a deleted texture would skip the bind of a new
  // texture given the same name.
  image->BindToStage(7);
  // GL itself is asked here, as the renderer's own record of the stage could be right while the
  // unit holds something else.
  EXPECT_EQ(BoundOnUnit(7), GLint(image->GetTextureID()));
  image->UnbindFromStages();
}

TEST_F(MemblockImage, BlocksWithoutTheirPixelsAreRefused)
{
  // A 4 x 4 atlas under 20 and a 2 x 2 sub-image of it under 21, for the case whose target has a
  // parent.
  cImage* atlas = new cImage();
  atlas->SetID(20);
  const Pixels pixels = Gradient(4, 4);
  atlas->LoadFromData(4, 4, pixels.data(), cImage::FORMAT_RGBA);
  TYN::g_Images.AddItem(atlas, 20);
  cImage* letter = new cImage();
  letter->SetID(21);
  letter->MakeSubImage(atlas, 0, 0, 2, 2);
  TYN::g_Images.AddItem(letter, 21);

  const std::string tooSmall =
      "Failed to create image from memblock, memblock is too small for the image it claims to contain";
  const std::string noSize = "Failed to create image from memblock, width and height must be greater than 0";
  // 2 x 2 x 4 asks for 16 bytes of pixels, and 15 are there.
  Bytes short2x2 = ImageBlock(2, 2, Bytes(15, 9));
  // 65536 x 65536 x 4 bytes is 2^34: 0 in 32 bits.
  Bytes huge = ImageBlock(65536, 65536, Bytes(16, 9));
  struct Case {
    const char* name;
    unsigned int image;
    Bytes block;
    Reports reports;
    bool made;  // an image without texture stays under the ID
  } const cases[] = {
      {"a width of 0", 1, ImageBlock(0, 2, Bytes(16, 9)), {noSize}, true},
      {"a negative height", 2, ImageBlock(2, uint32_t(-1), Bytes(16, 9)), {noSize}, true},
      {"a pixel short", 3, short2x2, {tooSmall}, true},
      {"no header", 4, Bytes{2, 0, 0, 0, 2, 0, 0, 0}, {tooSmall}, true},
      {"pixels that pass 4 GB", 5, huge, {tooSmall}, true},
      {"a sub-image",
       21,
       ImageBlock(1, 1, Bytes(4, 9)),
       {"Failed to create image from memblock, image ID is being used as a sub image"},
       true},
  };
  // The cases take turns at memblock 1, so the last one is deleted first; in the first round there
  // is none, which DeleteMemblock passes over silently. The height of -1 must be read as signed:
  // as an unsigned number it would be a huge size and give the other message.
  for (const Case& c : cases) {
    TYN::DeleteMemblock(1);
    Make(1, c.block);
    TYN::CreateImageFromMemblock(c.image, 1);
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
    cImage* image = TYN::GetImagePtr(c.image);
    ASSERT_NE(image, nullptr) << c.name;
    // A sub-image draws from its parent's texture, so only images without a parent are expected to
    // have the texture 0.
    if (!image->HasParent()) {
      EXPECT_EQ(image->GetTextureID(), 0u) << c.name;
    }
  }
  EXPECT_EQ(letter->GetParent(), atlas);
  // Still 2: had the 1 x 1 block been applied, the width would be 1.
  EXPECT_EQ(letter->GetWidth(), 2);

  // A missing memblock is noticed before an image is made, so nothing is left under 6, unlike the
  // refused blocks above.
  TYN::CreateImageFromMemblock(6, 2);
  EXPECT_EQ(TakeReports(), Reports{"Failed to create image 6 from memblock 2, memblock does not exist"});
  EXPECT_EQ(TYN::GetImageExists(6), 0);
}

TEST_F(MemblockImage, APNGMemblockBecomesAnImageOrReplacesOne)
{
  const Bytes png = tyn_test::EncodeRGBA(3, 2, kSixPixels);
  Make(1, png);
  TYN::CreateImageFromPNGMemblock(0, 1);
  ASSERT_NE(TYN::GetImagePtr(0), nullptr);
  EXPECT_EQ(PixelData(*TYN::GetImagePtr(0)), kSixPixels);

  // Starts as a single pixel, so the width of 3 further down can only come from the PNG.
  Make(2, ImageBlock(1, 1, {1, 2, 3, 4}));
  TYN::CreateImageFromMemblock(8, 2);
  cImage* image = TYN::GetImagePtr(8);
  TYN::CreateImageFromPNGMemblock(8, 1);
  EXPECT_EQ(TYN::GetImagePtr(8), image);
  EXPECT_EQ(image->GetWidth(), 3);
  EXPECT_EQ(PixelData(*image), kSixPixels);
  EXPECT_TRUE(TakeReports().empty());

  cImage* letter = new cImage();
  letter->SetID(9);
  letter->MakeSubImage(image, 0, 0, 1, 1);
  TYN::g_Images.AddItem(letter, 9);
  TYN::CreateImageFromPNGMemblock(9, 1);
  EXPECT_EQ(TakeReports(),
            Reports{"Failed to create image from PNG memblock, image ID is being used as a sub image"});
  EXPECT_EQ(letter->GetParent(), image);
  TYN::CreateImageFromPNGMemblock(10, 3);
  EXPECT_EQ(TakeReports(), Reports{"Failed to create image 10 from PNG memblock 3, memblock does not exist"});
  EXPECT_EQ(TYN::GetImageExists(10), 0);

  // A PNG cut short: the decoder stops at the end of the memblock.
  Make(3, Bytes(png.begin(), png.begin() + long(png.size() / 2)));
  TYN::CreateImageFromPNGMemblock(10, 3);
  Reports reports = TakeReports();
  // The decoder may report its own message first, so just the last one is compared.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "Failed to load image from PNG data");
  // The image enters the table although decoding fails, as it does for a refused image memblock.
  EXPECT_EQ(TYN::GetImageExists(10), 1);
}

}  // namespace
