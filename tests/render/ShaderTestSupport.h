// The fixture of the shader tests on the image tests' GL context, with the
// message boxes caught.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageGLContext.h"
#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "support/GLRecorder.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace tyn_test {

// Draws go to the whole of a width x height target with no scissor,
// blending, depth test or culling, from client-side vertex arrays.
inline void PlainDrawState(int width, int height)
{
  cRenderer::SetViewport(0, 0, width, height);
  cRenderer::SetScissor(0, 0, 0, 0);
  cRenderer::SetBlendEnabled(0);
  cRenderer::SetDepthTest(0);
  cRenderer::SetCullMode(0);
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
}

// The whole of a file as its bytes; empty, with a failure, when it does not
// open.
inline std::string ReadTextFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShaderGLTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    TYN::ReportWarning(cString("-"));
    CaughtMessageBoxes().clear();
    CatchMessageBoxes(true);
  }

  void TearDown() override
  {
    CatchMessageBoxes(false);
    if (StartGL()) cShader::ClearActive();
  }

  // A shader compiled from the texts, or null after a failure.
  static cShader* Compile(const char* vertex, const char* pixel)
  {
    cShader* shader = new cShader();
    if (shader->CompileAndLink(vertex, pixel)) return shader;
    delete shader;
    return nullptr;
  }
};

}  // namespace tyn_test
