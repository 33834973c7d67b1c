// Images on a real GL context (Mesa under Xvfb): upload and read-back, the
// texture settings as GL holds them, render images, copies and screen grabs.
#include <gtest/gtest.h>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "ImageGLContext.h"

namespace {

using tyn_test::Pixels;
// Drives images through a live GL context and compares what they report with what GL itself holds.
// Each test uploads, creates, copies or grabs an image, then reads it back through the fixture's
// helpers, which bind the texture on stage 0 through the renderer's cache. The fixture sets the
// last error to "-", so finding "-" later proves that nothing was reported; loops over cases that
// check errors set it again each round. Binding cache, scissor and clear colour are shared state,
// so several tests set them up explicitly or put them back.
typedef tyn_test::ImageGLTest ImageGL;

TEST_F(ImageGL, UploadReadsBackItsPixelsAndNotesTransparency)
{
  // An alpha of 254 already counts as transparent. The 1 x 1 case has alpha 0 but blue 7, so the
  // read-back also shows that the colour under clear pixels survives.
  struct Case {
    int width, height;
    unsigned char alpha;
    bool transparent;
  };
  const Case cases[] = {{3, 2, 255, false}, {5, 7, 254, true}, {1, 1, 0, true}};
  for (const Case& c : cases) {
    cImage image;
    const Pixels pixels = Gradient(c.width, c.height, c.alpha);
    image.LoadFromData(c.width, c.height, pixels.data(), cImage::FORMAT_RGBA);
    ASSERT_NE(image.GetTextureID(), 0u);
    EXPECT_EQ(image.GetTextureWidth(), uint32_t(c.width));
    EXPECT_EQ(image.GetTextureHeight(), uint32_t(c.height));
    EXPECT_FALSE(image.IsPadded());
    EXPECT_EQ(image.GetLoadScale(), 1.0f);
    EXPECT_EQ(image.HasTransparency(), c.transparent) << c.width << "x" << c.height;
    EXPECT_FALSE(image.HasUVBounds());
    EXPECT_EQ(PixelData(image), pixels) << c.width << "x" << c.height;
    EXPECT_EQ(TexLevel(image.GetTextureID(), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
  }
}

TEST_F(ImageGL, ImagesAboveTheDeviceLimitAreShrunk)
{
  // Must outlive every load in this test: its constructor swaps the GL query and resets the
  // renderer's cache so that the limit is asked for again, and its destructor undoes both.
  tyn_test::SmallDevice device;
  ASSERT_EQ(cRenderer::GetMaxTextureSize(), 2048);
  struct Case {
    int width, height;
    int newWidth, newHeight;
    float scale;
    const char* warning;  // null: none
  };
  // The longer side becomes 2048 and the other follows: 1000 * 2048 / 3000 = 682.67, rounded to
  // 683. The load scale is then 683 / 1000 = 0.683, taken from the rounded width and not from the
  // exact ratio 0.6827.
  const Case cases[] = {
      {4096, 1024, 2048, 512, 0.5f, "Image big.png is too large, resizing to 2048x512"},
      {1000, 3000, 683, 2048, 0.683f, "Image big.png is too large, resizing to 683x2048"},
      {2048, 2048, 2048, 2048, 1.0f, nullptr},
  };
  for (const Case& c : cases) {
    ClearLastError();
    // One value in every byte, alpha included, so resampling must give 200 again wherever the
    // sample falls.
    const Pixels pixels(size_t(c.width) * c.height * 4, 200);
    cImage image;
    // Set before loading, because the warning quotes the path.
    image.SetPath("big.png");
    image.LoadFromData(c.width, c.height, pixels.data(), cImage::FORMAT_RGBA);
    EXPECT_EQ(LastError(), c.warning ? c.warning : "-");
    EXPECT_EQ(image.GetWidth(), c.newWidth);
    EXPECT_EQ(image.GetHeight(), c.newHeight);
    EXPECT_FLOAT_EQ(image.GetLoadScale(), c.scale);
    EXPECT_EQ(TexLevel(image.GetTextureID(), 0, GL_TEXTURE_WIDTH), c.newWidth);
    const Pixels shrunk = PixelData(image);
    ASSERT_EQ(shrunk.size(), size_t(c.newWidth) * c.newHeight * 4);
    EXPECT_EQ(shrunk.front(), 200);
    EXPECT_EQ(shrunk.back(), 200);
  }
}

TEST_F(ImageGL, AlphaOnlyImagesReadBackFourBytesPerPixel)
{
  // Rows are 3 bytes long, not a multiple of four. With GL's default unpack alignment the second
  // row would start at 200 instead of 150, which the loop below would catch.
  const unsigned char alpha[] = {0, 50, 100, 150, 200, 250};
  cImage image;
  image.LoadFromData(3, 2, alpha, cImage::FORMAT_ALPHA);
  EXPECT_TRUE(image.HasTransparency());
  EXPECT_EQ(TexLevel(image.GetTextureID(), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
  const Pixels pixels = PixelData(image);
  ASSERT_EQ(pixels.size(), 3u * 2u * 4u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i * 4 + 3], alpha[i]) << i;

  // A copy of it is an RGBA image of the same alpha.
  cImage copy;
  copy.CopyFrom(&image, 1, 0, 2, 2);
  const Pixels copied = PixelData(copy);
  ASSERT_EQ(copied.size(), 2u * 2u * 4u);
  // The rectangle starts at column 1, so its alphas are 50, 100 and 200, 250; bytes 3 and 15 are
  // the first and last of them.
  EXPECT_EQ(copied[3], 50);
  EXPECT_EQ(copied[15], 250);
}

TEST_F(ImageGL, DefaultsAndSettingsReachTheTexture)
{
  const Pixels pixels = Gradient(64, 64);
  cImage image;
  image.LoadFromData(64, 64, pixels.data(), cImage::FORMAT_RGBA);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

  struct Step {
    void (cImage::*set)(uint32_t);
    uint32_t mode;
    GLenum name;
    GLint expected;
  };
  // The steps run in order on one image and their effects add up. The sides are 64, a power of
  // two, so repeat is allowed on both axes. At the end wrap V is still repeat, which is what gives
  // the reload below something to reset.
  const Step steps[] = {
      {&cImage::SetMagFilter, 0, GL_TEXTURE_MAG_FILTER, GL_NEAREST},
      {&cImage::SetMagFilter, 5, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
      {&cImage::SetMinFilter, 0, GL_TEXTURE_MIN_FILTER, GL_NEAREST},
      {&cImage::SetMinFilter, 1, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
      {&cImage::SetWrapU, 1, GL_TEXTURE_WRAP_S, GL_REPEAT},
      {&cImage::SetWrapV, 2, GL_TEXTURE_WRAP_T, GL_REPEAT},
      {&cImage::SetWrapU, 0, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
  };
  for (const Step& s : steps) {
    (image.*s.set)(s.mode);
    EXPECT_EQ(TexParam(image, s.name), s.expected) << std::hex << s.name << " mode " << s.mode;
  }
  // Stored as 0 or 1, whatever non-zero value was given.
  EXPECT_EQ(image.GetWrapV(), 1u);
  EXPECT_EQ(image.GetMagFilter(), 1u);

  // A new upload starts from the defaults again.
  image.LoadFromData(64, 64, pixels.data(), cImage::FORMAT_RGBA);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(ImageGL, RepeatNeedsAPowerOfTwoSide)
{
  // Each axis is judged by its own side: 100 refuses repeat across, while 64 allows it down.
  const Pixels pixels = Gradient(100, 64);
  cImage image;
  image.LoadFromData(100, 64, pixels.data(), cImage::FORMAT_RGBA);

  image.SetWrapU(1);
  EXPECT_EQ(LastError(),
            "Cannot set image wrap mode to repeat on an image that is not a power of two in size");
  // A refused mode changes neither the stored setting nor the texture.
  EXPECT_EQ(image.GetWrapU(), 0u);
  EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

  ClearLastError();
  image.SetWrapV(1);
  EXPECT_EQ(LastError(), "-");
  EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_T), GL_REPEAT);

  // Without a texture the settings are ignored, silently.
  cImage empty;
  empty.SetWrapU(1);
  empty.SetMagFilter(0);
  EXPECT_EQ(LastError(), "-");
  EXPECT_EQ(empty.GetMagFilter(), 1u);
}

TEST_F(ImageGL, SettingsReachTheImageWhateverStageIsActive)
{
  const Pixels pixels = Gradient(16, 16);
  cImage a, b;
  a.LoadFromData(16, 16, pixels.data(), cImage::FORMAT_RGBA);
  b.LoadFromData(16, 16, pixels.data(), cImage::FORMAT_RGBA);
  // a stays on stage 0 in the cache while stage 1 becomes the active unit.
  a.BindToStage(0);
  b.BindToStage(1);
  a.SetWrapU(1);
  a.SetMagFilter(0);
  EXPECT_EQ(TexParam(a, GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParam(a, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(b, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(b, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(ImageGL, ATextureNameGivenOutAgainIsLoaded)
{
  const Pixels first = Gradient(8, 8);
  const Pixels second = Gradient(4, 2);
  cImage a, b;
  a.LoadFromData(8, 8, first.data(), cImage::FORMAT_RGBA);
  const GLuint name = a.GetTextureID();
  a.DeleteTexture();
  EXPECT_EQ(a.GetTextureID(), 0u);
  // Deleting has to clear the name from the cache as well. A stale entry would make a later
  // texture with the same name look bound already, and its bind would be skipped.
  for (unsigned int stage = 0; stage < 8; ++stage) EXPECT_NE(cRenderer::GetTextureOnStage(stage), name);

  b.LoadFromData(4, 2, second.data(), cImage::FORMAT_RGBA);
  // GL need not hand out the same name; the texture must hold b's pixels
  // either way.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, b.GetTextureID());
  GLint width = 0;
  gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 4);
  // Binding 0 first makes the next call a real change for the cache, so b is bound again for
  // certain after the direct GL calls above.
  cRenderer::BindTextureToStage(0, 0);
  cRenderer::BindTextureToStage(b.GetTextureID(), 0);
  EXPECT_EQ(PixelData(b), second);
}

TEST_F(ImageGL, RenderImagesCheckTheirSize)
{
  struct Case {
    uint32_t width, height, format;
    bool mipmap;
    const char* error;  // null: made
    uint32_t madeWidth, madeHeight;
    GLint internalFormat;
  };
  // Derived from the running device, so it is one past the limit on any driver.
  const uint32_t tooBig = uint32_t(cRenderer::GetMaxTextureSize()) + 1;
  // A size of 0 becomes 1. Sides that are not powers of two are refused only with mipmaps, and one
  // such side is enough: 300 x 256 fails though 256 would do.
  const Case cases[] = {
      {0, 0, 0, false, nullptr, 1, 1, GL_RGBA8},
      {300, 200, 0, false, nullptr, 300, 200, GL_RGBA8},
      {256, 128, 0, true, nullptr, 256, 128, GL_RGBA8},
      {64, 64, 1, true, nullptr, 64, 64, GL_DEPTH_COMPONENT24},
      {64, 64, 7, false, nullptr, 64, 64, GL_RGBA8},  // any format above 1 is colour
      {tooBig, 4, 0, false,
       "Failed to create image, width or height is greater than maximum size supported by the device"},
      {300, 256, 0, true,
       "Failed to create image, width and height must be a power of 2 when using mipmapping"},
  };
  for (const Case& c : cases) {
    ClearLastError();
    cImage image;
    image.CreateRenderImage(c.width, c.height, c.format, c.mipmap);
    if (c.error) {
      EXPECT_EQ(LastError(), c.error);
      EXPECT_EQ(image.GetTextureID(), 0u);
      // A failed creation leaves no texture to query.
      continue;
    }
    EXPECT_EQ(LastError(), "-") << c.width << "x" << c.height;
    ASSERT_NE(image.GetTextureID(), 0u);
    EXPECT_EQ(image.GetWidth(), int(c.madeWidth));
    EXPECT_EQ(image.GetHeight(), int(c.madeHeight));
    EXPECT_EQ(image.GetFormat(), c.format == 1 ? cImage::FORMAT_DEPTH : cImage::FORMAT_RGBA);
    // Depth images never have mipmaps.
    EXPECT_EQ(image.HasMipmaps(), c.mipmap && c.format != 1);
    EXPECT_EQ(TexLevel(image.GetTextureID(), 0, GL_TEXTURE_WIDTH), GLint(c.madeWidth));
    EXPECT_EQ(TexLevel(image.GetTextureID(), 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
    EXPECT_EQ(TexParam(image, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParam(image, GL_TEXTURE_MIN_FILTER),
              image.HasMipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (c.format == 1) {
      // With comparison off, sampling returns the stored depth itself and not the result of a test
      // against it.
      EXPECT_EQ(TexParam(image, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    }
  }
}

TEST_F(ImageGL, CopiesARectangleOfTheSource)
{
  const Pixels pixels = Gradient(6, 5);
  cImage source;
  source.SetID(41);
  source.LoadFromData(6, 5, pixels.data(), cImage::FORMAT_RGBA);

  cImage copy;
  // Red holds x and green holds y, so each copied pixel tells where it came from: the first must
  // read (2, 1). The rectangle ends exactly at the source's last row, 1 + 4 = 5.
  copy.CopyFrom(&source, 2, 1, 3, 4);
  ASSERT_EQ(copy.GetWidth(), 3);
  ASSERT_EQ(copy.GetHeight(), 4);
  const Pixels copied = PixelData(copy);
  ASSERT_EQ(copied.size(), 3u * 4u * 4u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(copied[(y * 3 + x) * 4 + 0], x + 2);
      EXPECT_EQ(copied[(y * 3 + x) * 4 + 1], y + 1);
    }

  struct Bad {
    int x, y, width, height;
    const char* error;  // null: refused silently
  };
  // Sizes of 0 or less are reported with the source's ID, while a start outside the 6 x 5 source
  // is refused without a word. Neither makes a texture.
  const Bad bad[] = {
      {0, 0, 0, 3, "Failed to copy from image 41 - width,height values must be greater than 0"},
      {0, 0, 3, -2, "Failed to copy from image 41 - width,height values must be greater than 0"},
      {-1, 0, 2, 2, nullptr},
      {0, 6, 2, 2, nullptr},
  };
  for (const Bad& b : bad) {
    ClearLastError();
    cImage refused;
    refused.CopyFrom(&source, b.x, b.y, b.width, b.height);
    EXPECT_EQ(refused.GetTextureID(), 0u);
    EXPECT_EQ(LastError(), b.error ? b.error : "-");
  }
}

TEST_F(ImageGL, ScreenGrabsTurnRowsTopDown)
{
  cRenderer::BindDefaultFrameBuffer();
  // The test relies on an all-zero scissor lifting the limit; otherwise the blue clear would not
  // reach the rows above the red one.
  cRenderer::SetScissor(0, 0, 0, 0);
  cRenderer::SetViewport(0, 0, 64, 64);
  gl.ClearColor(0, 0, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  // The lowest row of the window becomes the last row of the image.
  cRenderer::SetScissor(0, 0, 4, 1);
  gl.ClearColor(1, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  cRenderer::SetScissor(0, 0, 0, 0);

  cImage grab;
  grab.GetFromScreen(0, 0, 4, 3);
  ASSERT_EQ(grab.GetWidth(), 4);
  ASSERT_EQ(grab.GetHeight(), 3);
  const Pixels pixels = PixelData(grab);
  ASSERT_EQ(pixels.size(), 4u * 3u * 4u);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[2], 255);
  // Byte 32 is the first pixel of row 2, the last of three. GL counts rows from the bottom, so red
  // here and blue at byte 0 show that the grab was flipped.
  EXPECT_EQ(pixels[(2 * 4) * 4 + 0], 255);
  EXPECT_EQ(pixels[(2 * 4) * 4 + 2], 0);
}

TEST_F(ImageGL, ScreenGrabsTakeTheClearColourOutOfPartlyTransparentPixels)
{
  GLint alphaBits = 0;
  gl.GetIntegerv(GL_ALPHA_BITS, &alphaBits);
  // Without stored alpha every pixel would read back as opaque, and the partly transparent cases
  // could not arise.
  if (alphaBits < 8) GTEST_SKIP() << "the window has no alpha channel";

  struct Case {
    unsigned int clear;  // 0xRRGGBB
    unsigned char in[4];
    unsigned char out[3];
  };
  // The expected colour is (in - clear * (1 - a)) / a with a = alpha / 255, clamped to 0..255.
  // Over red with alpha 128: 200 - 127 = 73, and 73 * 255 / 128 = 145. Over blue with alpha 64:
  // 100 - 191 is negative and gives 0.
  const Case cases[] = {
      {0x000000, {100, 50, 0, 128}, {199, 100, 0}},   // doubled over black
      {0x000000, {200, 0, 0, 128}, {255, 0, 0}},      // and clamped
      {0x000000, {100, 50, 20, 255}, {100, 50, 20}},  // opaque: unchanged
      {0x000000, {100, 50, 20, 0}, {100, 50, 20}},    // clear: unchanged
      {0xFF0000, {200, 60, 0, 128}, {145, 120, 0}},   // a red clear colour comes out
      {0x0000FF, {0, 0, 100, 64}, {0, 0, 0}},         // never below 0
  };
  cRenderer::BindDefaultFrameBuffer();
  cRenderer::SetViewport(0, 0, 64, 64);
  for (const Case& c : cases) {
    // Two clear colours are in play: this one is what the grab takes out, while the GL clear below
    // only serves to write the input pixel.
    TYN::SetClearColor((c.clear >> 16) & 255, (c.clear >> 8) & 255, c.clear & 255);
    cRenderer::SetScissor(0, 0, 1, 1);
    gl.ClearColor(c.in[0] / 255.0f, c.in[1] / 255.0f, c.in[2] / 255.0f, c.in[3] / 255.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cRenderer::SetScissor(0, 0, 0, 0);
    cImage grab;
    grab.GetFromScreen(0, 0, 1, 1);
    const Pixels p = PixelData(grab);
    ASSERT_EQ(p.size(), 4u);
    // One step of tolerance covers rounding, as in 60 * 255 / 128 = 119.5; alpha passes through
    // unchanged and must match exactly.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.out[i], 1) << "channel " << i << " of " << int(c.in[i]);
    EXPECT_EQ(p[3], c.in[3]);
  }
  // Leaves black behind, so that the last case's blue is not taken out of a later grab.
  TYN::SetClearColor(0, 0, 0);
}

}  // namespace
