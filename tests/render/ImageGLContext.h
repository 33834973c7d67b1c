// The fixture of the image and frame-buffer tests, on the GL context of the
// test support.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

using tyn_test::LastError;

namespace tyn_test {

// The real table with GL_MAX_TEXTURE_SIZE answered as 2048.
class SmallDevice {
 public:
  SmallDevice() : m_saved(gl)
  {
    Real() = m_saved.GetIntegerv;
    gl.GetIntegerv = [](GLenum name, GLint* value) {
      if (name == GL_MAX_TEXTURE_SIZE) *value = 2048;
      else Real()(name, value);
    };
    cRenderer::ResetStateCache();
  }
  ~SmallDevice()
  {
    gl = m_saved;
    cRenderer::ResetStateCache();
  }

 private:
  static decltype(cGLFunctions::GetIntegerv)& Real()
  {
    static decltype(cGLFunctions::GetIntegerv) real = nullptr;
    return real;
  }
  cGLFunctions m_saved;
};

typedef std::vector<unsigned char> Pixels;

class ImageGLTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    ClearLastError();
  }

  // The last error reads "-" until something is reported.
  static void ClearLastError() { TYN::ReportWarning(cString("-")); }

  // A parameter of the image's texture as GL holds it.
  static GLint TexParam(const cImage& image, GLenum name)
  {
    Select(image.GetTextureID());
    GLint value = -1;
    gl.GetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }

  static GLint TexLevel(GLuint texture, GLint level, GLenum name)
  {
    Select(texture);
    GLint value = -1;
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
  }

  // One mipmap level of a texture, RGBA.
  static Pixels TexImage(GLuint texture, GLint level)
  {
    const GLint width = TexLevel(texture, level, GL_TEXTURE_WIDTH);
    const GLint height = TexLevel(texture, level, GL_TEXTURE_HEIGHT);
    Pixels pixels(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    if (!pixels.empty()) gl.GetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static Pixels PixelData(cImage& image)
  {
    unsigned char* data = nullptr;
    const uint32_t size = image.GetPixelData(&data);
    Pixels result(data, data + size);
    delete[] data;
    return result;
  }

  // width x height pixels whose red and green hold their x and y.
  static Pixels Gradient(int width, int height, unsigned char alpha = 255)
  {
    Pixels p;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.insert(p.end(), {(unsigned char)x, (unsigned char)y, 7, alpha});
    return p;
  }

 private:
  // Binds the texture on stage 0 through the cache, with stage 0 active.
  static void Select(GLuint texture)
  {
    cRenderer::BindTextureToStage(texture, 0);
    gl.ActiveTexture(GL_TEXTURE0);
  }
};

}  // namespace tyn_test
