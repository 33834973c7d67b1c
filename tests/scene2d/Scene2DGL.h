// The fixture of the 2D tests that draw: the image tests' GL context with
// the built-in shaders, one virtual unit per pixel on the 320 x 240 window,
// a black screen, pixels read back from the top left, and a count of the
// draw calls that pass on to GL.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/ImageGLContext.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Sprite.h"
#include "support/GLRecorder.h"
#include "support/TestSupport.h"

namespace tyn_test {

typedef std::array<int, 3> RGB;

// The vertex or index count of every draw the recorder saw, in order.
inline std::vector<int> DrawCounts()
{
  std::vector<int> counts;
  for (const GLCall& c : GLRecorder::Calls()) {
    if (c.name == "DrawElements") counts.push_back(int(c.values[0]));
    if (c.name == "DrawArrays") counts.push_back(int(c.values[1]));
  }
  return counts;
}

const RGB kBlack = {0, 0, 0};
const RGB kRed = {255, 0, 0};
const RGB kGreen = {0, 255, 0};
const RGB kBlue = {0, 0, 255};
const RGB kWhite = {255, 255, 255};

// The colour of the back buffer's pixel at (x, y), counted from the top
// left of a window of that height.
inline RGB ReadPixel(int x, int y, int windowHeight)
{
  unsigned char* data = nullptr;
  cRenderer::ReadScreenPixels(&data, x, windowHeight - 1 - y, 1, 1);
  RGB rgb = {data[0], data[1], data[2]};
  delete[] data;
  return rgb;
}

// A sprite made by the commands: top-left corner, size, opaque colour,
// depth and image.
inline void PlaceSprite(unsigned int id, float x, float y, float width, float height, RGB colour, int depth,
                        unsigned int image = 0)
{
  TYN::CreateSprite(id, image);
  TYN::SetSpriteSize(id, width, height);
  TYN::SetSpritePosition(id, x, y);
  TYN::SetSpriteColor(id, colour[0], colour[1], colour[2], 255);
  TYN::g_Sprites.GetItem(id)->SetDepth(depth);
}

class Scene2DGLTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;

  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    cShader::CreateDefaultShaders();
    TYN::SetErrorMode(1);
    TYN::ReportWarning(cString("-"));
    TYN::SetDeviceSize(kWidth, kHeight);
    TYN::SetVirtualResolution(kWidth, kHeight);
    cRenderer::ResetRenderState();
    cRenderer::SetViewport(0, 0, kWidth, kHeight);
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
  }

  void TearDown() override
  {
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
    for (cImage* image : m_images) delete image;
    TYN::ClearQueuedLines();
    if (StartGL()) cShader::ClearActive();
  }

  static RGB Pixel(int x, int y) { return ReadPixel(x, y, kHeight); }

  // An image of width x height pixels of one colour, entered under the ID
  // and deleted after the test.
  cImage* SolidImage(unsigned int id, int width, int height, RGB colour, int alpha = 255)
  {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
      pixels.insert(pixels.end(), {(unsigned char)colour[0], (unsigned char)colour[1],
                                   (unsigned char)colour[2], (unsigned char)alpha});
    return MakeImage(id, width, height, pixels);
  }

  cImage* MakeImage(unsigned int id, int width, int height, const std::vector<unsigned char>& pixels)
  {
    cImage* image = new cImage();
    image->LoadFromData(width, height, pixels.data(), cImage::FORMAT_RGBA);
    image->SetID(id);
    TYN::g_Images.AddItem(image, id);
    m_images.push_back(image);
    return image;
  }

  static void Place(unsigned int id, float x, float y, float width, float height, RGB colour, int depth,
                    unsigned int image = 0)
  {
    PlaceSprite(id, x, y, width, height, colour, depth, image);
  }

  std::vector<cImage*> m_images;
};

}  // namespace tyn_test
