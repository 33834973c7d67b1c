// Frame buffers on a real GL context (Mesa under Xvfb): rendering into images,
// mipmaps regenerated when the target changes, lookup per pair of images and
// deletion with an image.
#include <gtest/gtest.h>

#include <string>

#include "core/display/Display.h"
#include "core/base/IdTable.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "ImageGLContext.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::Pixels;

// Fixture for tests that build cFrameBuffer objects with plain new and keep no owner for them. The
// tests rely on an image taking its frame buffers along when it is deleted, so deleting the images
// in m_made at the end is the cleanup for both.
class FrameBufferGL : public tyn_test::ImageGLTest {
 protected:
  void TearDown() override
  {
    // Rendering goes back to the window before the images are deleted, so no frame buffer is
    // current while its images disappear.
    TYN::UnbindFrameBuffer();
    cFrameBuffer::ClearCurrent();
    cRenderer::BindDefaultFrameBuffer();
    for (cImage* image : m_made) delete image;
  }

  // A render image entered in the image table under the ID; deleted at the
  // end of the test unless the test deletes it.
  cImage* RenderImage(uint32_t id, uint32_t width, uint32_t height, uint32_t format = 0, bool mipmap = false)
  {
    cImage* image = new cImage;
    image->SetID(id);
    image->CreateRenderImage(width, height, format, mipmap);
    TYN::g_Images.AddItem(image, id);
    m_made.push_back(image);
    return image;
  }

  void Delete(cImage* image)
  {
    // The entry has to leave m_made, or TearDown would delete the image a second time. An image is
    // entered once, so it does no harm that the element moving into place i after the erase is
    // skipped.
    for (size_t i = 0; i < m_made.size(); ++i)
      if (m_made[i] == image) m_made.erase(m_made.begin() + long(i));
    delete image;
  }

  // Forgets an image that the test expects to be deleted by someone else.
  void Forget(uint32_t id)
  {
    // Reads the ID through the stored pointer, so this has to run while the image still exists,
    // before the call that deletes it.
    for (size_t i = 0; i < m_made.size(); ++i)
      if (m_made[i]->GetID() == id) m_made.erase(m_made.begin() + long(i));
  }

  static GLint Binding()
  {
    // Starts at -1 because 0 is a real answer, the window; a query that wrote nothing cannot pass
    // for it.
    GLint name = -1;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
    return name;
  }

  // Clears the whole target, or only a rectangle of it, to a colour.
  static void Fill(float r, float g, float b, int x = 0, int y = 0, int w = 0, int h = 0)
  {
    // glClear obeys the scissor rectangle but not the viewport, which is why a rectangle can be
    // filled this way. The scissor is reset afterwards so that a later clear covers the whole
    // target again.
    cRenderer::SetScissor(x, y, w, h);
    gl.ClearColor(r, g, b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cRenderer::SetScissor(0, 0, 0, 0);
  }

  // The index counts pixels, not bytes: pixel 2 starts at byte 8. Exact comparison works because
  // the tests clear with components of 0 or 1, which are stored as 0 or 255, and Fill sets alpha
  // to 1.
  static bool IsColour(const Pixels& p, size_t index, unsigned char r, unsigned char g, unsigned char b)
  {
    return p[index * 4] == r && p[index * 4 + 1] == g && p[index * 4 + 2] == b && p[index * 4 + 3] == 255;
  }

  // Images still to be deleted by TearDown. An image deleted in any other way must be taken out
  // first, through Delete or Forget.
  std::vector<cImage*> m_made;
};

TEST_F(FrameBufferGL, RenderingIntoAnImageReadsBackTheDrawnPixels)
{
  cImage* image = RenderImage(11, 256, 256);
  image->BindToStage(3);
  cFrameBuffer* fb = new cFrameBuffer(image, true, nullptr, true, true);
  // The image is taken off every stage, and rendering stays on the window.
  EXPECT_EQ(cRenderer::GetTextureOnStage(3), 0u);
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
  EXPECT_EQ(Binding(), 0);
  // The flags must match exactly. Keeping the depth image was asked for as well, but there is
  // none, so no flag for it appears.
  EXPECT_EQ(fb->GetFlags(),
            cFrameBuffer::FLAG_POWER_OF_TWO | cFrameBuffer::FLAG_KEEP_COLOUR | cFrameBuffer::FLAG_OWN_DEPTH);

  ASSERT_NE(fb->GetDepthRenderBufferName(), 0u);
  // This query is not a member used from the gl table, so it is fetched by name. The type needs
  // APIENTRY to match the calling convention of the driver's function.
  typedef void(APIENTRY * RenderbufferQuery)(GLenum, GLenum, GLint*);
  const RenderbufferQuery query =
      reinterpret_cast<RenderbufferQuery>(tyn_test::GLEntryPoint("glGetRenderbufferParameterivEXT"));
  ASSERT_NE(query, nullptr);
  // The parameter query reports on whichever renderbuffer is bound, so the depth buffer has to be
  // bound first.
  gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, fb->GetDepthRenderBufferName());
  GLint width = 0, depthBits = 0;
  query(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &width);
  query(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_DEPTH_SIZE_EXT, &depthBits);
  EXPECT_EQ(width, 256);
  EXPECT_EQ(depthBits, 24);

  fb->Bind();
  EXPECT_EQ(cFrameBuffer::GetCurrent(), fb);
  EXPECT_EQ(Binding(), GLint(fb->GetFrameBufferName()));
  cRenderer::SetViewport(0, 0, 256, 256);
  Fill(1, 0, 0);
  // Green covers x 0 to 127 and y 0 to 63 over the red. The checks below sit on both sides of its
  // corner: index 63 * 256 + 127 = 16255 is the last green pixel, while 16256 (one to the right)
  // and 16511 (one row up) must still be red.
  Fill(0, 1, 0, 0, 0, 128, 64);

  const Pixels pixels = PixelData(*image);
  ASSERT_EQ(pixels.size(), 256u * 256u * 4u);
  // Image rows run from GL's bottom row up.
  EXPECT_TRUE(IsColour(pixels, 0, 0, 255, 0));
  EXPECT_TRUE(IsColour(pixels, 63 * 256 + 127, 0, 255, 0));
  EXPECT_TRUE(IsColour(pixels, 64 * 256 + 127, 255, 0, 0));
  EXPECT_TRUE(IsColour(pixels, 63 * 256 + 128, 255, 0, 0));
  EXPECT_TRUE(IsColour(pixels, 256 * 256 - 1, 255, 0, 0));
}

TEST_F(FrameBufferGL, ChangingTheTargetRegeneratesMipmaps)
{
  cImage* image = RenderImage(21, 256, 256, 0, true);
  ASSERT_TRUE(image->HasMipmaps());
  // 300 x 200 is not a power of two in either direction, so this image also checks that the flag
  // stays off.
  cImage* other = RenderImage(22, 300, 200);
  cFrameBuffer* first = new cFrameBuffer(image, true, nullptr, true, false);
  cFrameBuffer* second = new cFrameBuffer(other, true, nullptr, true, false);
  EXPECT_EQ(second->GetFlags() & cFrameBuffer::FLAG_POWER_OF_TWO, 0);

  struct Pass {
    float r, g, b;
    unsigned char red, green, blue;
  };
  // Two different colours, so that the second pass fails if the small levels still hold the result
  // of the first.
  const Pass passes[] = {{1, 0, 0, 255, 0, 0}, {0, 0, 1, 0, 0, 255}};
  for (const Pass& p : passes) {
    first->Bind();
    cRenderer::SetViewport(0, 0, 256, 256);
    Fill(p.r, p.g, p.b);
    // Only the top level has been drawn so far. Binding another target is the step that must
    // rebuild the smaller levels of the image just left; halving 256 eight times gives 1, hence
    // level 8 below.
    second->Bind();
    // The 1 x 1 level follows the drawn colour.
    const Pixels top = TexImage(image->GetTextureID(), 8);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_TRUE(IsColour(top, 0, p.red, p.green, p.blue)) << int(top[0]) << "," << int(top[2]);
  }
}

TEST_F(FrameBufferGL, OneFrameBufferPerPairOfImages)
{
  cImage* colour = RenderImage(31, 64, 64);
  cImage* depthA = RenderImage(32, 64, 64, 1);
  cImage* depthB = RenderImage(33, 64, 64, 1);
  // Three of these share the same colour image and differ only in their depth: none, an image, or
  // a renderbuffer of their own. A lookup by colour image alone could not tell them apart.
  cFrameBuffer* plain = new cFrameBuffer(colour, true, nullptr, true, false);
  cFrameBuffer* withDepth = new cFrameBuffer(colour, true, depthA, true, false);
  cFrameBuffer* ownDepth = new cFrameBuffer(colour, true, nullptr, true, true);
  cFrameBuffer* depthOnly = new cFrameBuffer(nullptr, true, depthB, true, false);

  struct Case {
    cImage* colour;
    cImage* depth;
    bool own;
    cFrameBuffer* expected;
  };
  // The last three rows must find nothing: each image in them belongs to some frame buffer, but
  // not in that combination. The final row has an existing pair and fails only because it also
  // asks for an own depth buffer.
  const Case cases[] = {
      {colour, nullptr, false, plain},   {colour, depthA, false, withDepth},
      {colour, nullptr, true, ownDepth}, {nullptr, depthB, false, depthOnly},
      {colour, depthB, false, nullptr},  {nullptr, depthA, false, nullptr},
      {colour, depthA, true, nullptr},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(cFrameBuffer::FindFrameBuffer(cases[i].colour, cases[i].depth, cases[i].own), cases[i].expected)
        << i;
  // With no colour image the power-of-two flag comes from the 64 x 64 depth image, and asking to
  // keep a colour image leaves no flag.
  EXPECT_EQ(depthOnly->GetFlags(), cFrameBuffer::FLAG_POWER_OF_TWO | cFrameBuffer::FLAG_KEEP_DEPTH);
  EXPECT_EQ(depthOnly->GetDepthRenderBufferName(), 0u);
}

TEST_F(FrameBufferGL, RendersDepthAloneAndLeavesTheWindowDrawingToItsBackBuffer)
{
  cImage* depth = RenderImage(41, 32, 32, 1);
  // An incomplete frame buffer is reported on stderr, so empty output shows that depth without any
  // colour attachment was accepted.
  testing::internal::CaptureStderr();
  cFrameBuffer* fb = new cFrameBuffer(nullptr, true, depth, true, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  GLint drawBuffer = 0;
  // The draw buffer is state of the bound frame buffer, here the window. Setting up a target
  // without colour must not leave the window's own draw buffer switched off.
  gl.GetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  EXPECT_EQ(drawBuffer, GL_BACK);

  fb->Bind();
  cRenderer::SetViewport(0, 0, 32, 32);
  cRenderer::SetScissor(0, 0, 0, 0);
  // glClear leaves depth untouched while depth writes are off, and a scissor left on would limit
  // it to a rectangle, so both are set before the clear.
  cRenderer::SetDepthWrite(1);
  gl.ClearDepth(0.25);
  gl.Clear(GL_DEPTH_BUFFER_BIT);
  // Puts the clear depth back to GL's default, since it is context state that would affect later
  // clears.
  gl.ClearDepth(1.0);
  // -1 lies outside the depth range, so a read-back that writes nothing cannot pass.
  std::vector<float> values(32 * 32, -1.0f);
  cRenderer::BindTextureToStage(depth->GetTextureID(), 0);
  // glGetTexImage reads the texture bound to the active unit, so unit 0 must be both bound and
  // active.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
  EXPECT_NEAR(values[0], 0.25f, 1e-4);
  EXPECT_NEAR(values[32 * 32 - 1], 0.25f, 1e-4);
}

TEST_F(FrameBufferGL, RenderToImageReusesTheFrameBufferOfAPair)
{
  cImage* colour = RenderImage(91, 256, 256, 0, true);
  cImage* depth = RenderImage(92, 256, 256, 1);

  // The second argument selects the depth: 0 for none, an image ID such as 92 for that image, and
  // -1 for a depth buffer owned by the frame buffer.
  TYN::SetRenderToImage(91, 0);
  cFrameBuffer* plain = cFrameBuffer::GetCurrent();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetColourImage(), colour);
  Fill(0, 1, 0);
  TYN::SetRenderToScreen();
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
  EXPECT_EQ(Binding(), 0);
  // Going back to the window regenerated the mipmaps.
  EXPECT_TRUE(IsColour(TexImage(colour->GetTextureID(), 8), 0, 0, 255, 0));

  // Asking for the same pair again must return the earlier object, not a second one for the same
  // images.
  TYN::SetRenderToImage(91, 0);
  EXPECT_EQ(cFrameBuffer::GetCurrent(), plain);
  TYN::SetRenderToImage(91, 92);
  cFrameBuffer* withDepth = cFrameBuffer::GetCurrent();
  EXPECT_NE(withDepth, plain);
  EXPECT_EQ(withDepth->GetDepthImage(), depth);
  TYN::SetRenderToImage(91, -1);
  cFrameBuffer* ownDepth = cFrameBuffer::GetCurrent();
  EXPECT_NE(ownDepth, plain);
  EXPECT_NE(ownDepth, withDepth);
  EXPECT_NE(ownDepth->GetDepthRenderBufferName(), 0u);
  TYN::SetRenderToScreen();

  // The command keeps both images: deleting the colour image leaves the depth.
  Delete(colour);
  EXPECT_EQ(TYN::g_Images.GetItem(92), depth);
  EXPECT_NE(depth->GetTextureID(), 0u);
}

TEST_F(FrameBufferGL, AnIncompleteFrameBufferIsShownAndStaysUsable)
{
  cImage* empty = new cImage;  // no texture to attach
  empty->SetID(51);
  TYN::g_Images.AddItem(empty, 51);
  // Entered by hand because RenderImage, which would give the image a texture, is not used here.
  m_made.push_back(empty);
  testing::internal::CaptureStderr();
  cFrameBuffer* fb = new cFrameBuffer(empty, true, nullptr, true, false);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"), std::string::npos) << shown;
  // Being incomplete does not keep the frame buffer out of the lookup, nor from becoming current.
  EXPECT_EQ(cFrameBuffer::FindFrameBuffer(empty, nullptr, false), fb);
  fb->Bind();
  EXPECT_EQ(cFrameBuffer::GetCurrent(), fb);
}

TEST_F(FrameBufferGL, WithoutTheEntryPointsBindingOnlyWarns)
{
  cImage* image = RenderImage(61, 16, 16);
  // The entry point is absent only while the constructor runs, so no GL name is made. With the
  // table restored, the warning from Bind comes from the frame buffer's name being 0, not from a
  // missing function.
  const cGLFunctions saved = gl;
  gl.GenFramebuffersEXT = nullptr;
  cFrameBuffer* fb = new cFrameBuffer(image, true, nullptr, true, false);
  gl = saved;
  EXPECT_EQ(fb->GetFrameBufferName(), 0u);
  fb->Bind();
  EXPECT_EQ(LastError(), "Tried to bind frame buffer that doesn't exist");
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
}

TEST_F(FrameBufferGL, DeletingAnImageDeletesItsFrameBuffers)
{
  cImage* colour = RenderImage(71, 64, 64);
  cImage* depth = RenderImage(72, 64, 64, 1);
  cImage* other = RenderImage(73, 64, 64);
  cFrameBuffer* fb = new cFrameBuffer(colour, true, depth, true, false);
  cFrameBuffer* untouched = new cFrameBuffer(other, true, nullptr, true, true);
  // Shares the depth image with fb and the colour image with untouched, so it must survive the
  // first deletion below and go with the second.
  cFrameBuffer* sharing = new cFrameBuffer(other, true, depth, true, false);
  fb->Bind();
  ASSERT_EQ(cFrameBuffer::GetCurrent(), fb);

  // The current frame buffer's colour image goes: rendering returns to the
  // window and the kept depth image stays.
  Delete(colour);
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
  EXPECT_EQ(Binding(), 0);
  EXPECT_EQ(TYN::g_Images.GetItem(71), nullptr);
  EXPECT_EQ(TYN::g_Images.GetItem(72), depth);
  EXPECT_NE(depth->GetTextureID(), 0u);
  EXPECT_EQ(cFrameBuffer::FindFrameBuffer(other, nullptr, true), untouched);
  EXPECT_EQ(cFrameBuffer::FindFrameBuffer(other, depth, false), sharing);

  // Deleting the depth image takes the frame buffer that shares it too.
  Delete(depth);
  EXPECT_EQ(cFrameBuffer::FindFrameBuffer(other, nullptr, true), untouched);
  EXPECT_EQ(cFrameBuffer::FindFrameBuffer(other, depth, false), nullptr);
  EXPECT_EQ(TYN::g_Images.GetItem(73), other);
}

TEST_F(FrameBufferGL, ImagesNotKeptGoWithTheFrameBuffer)
{
  // Colour not kept: deleting the depth image deletes the colour image too.
  cImage* colour = RenderImage(81, 32, 32);
  cImage* depth = RenderImage(82, 32, 32, 1);
  new cFrameBuffer(colour, false, depth, true, false);
  // The frame buffer will delete this image, so it is dropped from m_made beforehand, while its ID
  // can still be read.
  Forget(81);
  Delete(depth);
  EXPECT_EQ(TYN::g_Images.GetItem(81), nullptr);

  // An image not kept by its own frame buffer is deleted once.
  cImage* alone = RenderImage(83, 32, 32);
  // Here the deletion could run in a circle, from image to frame buffer and back to the image.
  // Binding it first also checks that the current frame buffer is cleared on the way.
  cFrameBuffer* fb = new cFrameBuffer(alone, false, nullptr, true, true);
  fb->Bind();
  Delete(alone);
  EXPECT_EQ(TYN::g_Images.GetItem(83), nullptr);
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
}

}  // namespace
