// The fixture of the 3D tests that draw: the shader tests' GL context, a
// 64 x 64 target with a depth buffer, camera 1 at its start place (square
// aspect) looking at the origin, the scene lights at their start values,
// and pixels read back from the top left of the view. Objects and point lights left by
// a test are deleted.
#pragma once

#include <vector>

#include "render/ShaderTestSupport.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectMgr.h"

namespace tyn_test {

class Scene3DGLTest : public ShaderGLTest {
 protected:
  // Point lights of the tests take IDs up to this.
  static const unsigned int kLightIDs = 32;

  void SetUp() override
  {
    ShaderGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::ResetSceneLights();
    TYN::CreateDefaultCamera();
    TYN::cCamera::SetAllAspectRatio(1);
    target_ = new cImage();
    target_->CreateRenderImage(64, 64, 0, false);
    frameBuffer_ = new cFrameBuffer(target_, true, nullptr, false, true);
    frameBuffer_->Bind();
    PlainDrawState(64, 64);
    Clear();
  }
  void TearDown() override
  {
    if (frameBuffer_) {
      while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
      for (unsigned int id = 1; id <= kLightIDs; ++id) TYN::DeletePointLight(id);
      cShader::ClearActive();
      TYN::UnbindFrameBuffer();
      cFrameBuffer::ClearCurrent();
      delete frameBuffer_;
      delete target_;
      TYN::cCamera* camera = TYN::g_Cameras.GetItem(1);
      TYN::g_Cameras.RemoveItem(1);
      TYN::SetCurrentCamera(nullptr);
      TYN::cObjectMgr::SetCurrentCamera(nullptr);
      delete camera;
    }
    TYN::ResetSceneLights();
    ShaderGLTest::TearDown();
  }

  // Black, and the depth buffer at its far end.
  static void Clear()
  {
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepth(1);
    cRenderer::SetDepthWrite(1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The pixel at (x, y) of the view, rows from the top. Drawn straight
  // into the target, the view's top row is the image's last.
  std::vector<int> Pixel(int x, int y)
  {
    unsigned char* data = nullptr;
    target_->GetPixelData(&data);
    const unsigned char* p = data + ((63 - y) * 64 + x) * 4;
    std::vector<int> rgba(p, p + 4);
    delete[] data;
    return rgba;
  }

  // The first channels of the pixel, as many as expected (red, green, blue
  // and alpha), within the tolerance.
  void ExpectPixel(int x, int y, const std::vector<int>& expected, int tolerance = 2)
  {
    const std::vector<int> p = Pixel(x, y);
    for (size_t i = 0; i < expected.size() && i < 4; ++i) {
      EXPECT_NEAR(expected[i], p[i], tolerance) << "pixel (" << x << ", " << y << ") channel " << i;
    }
  }

  cImage* target_ = nullptr;
  cFrameBuffer* frameBuffer_ = nullptr;
};

}  // namespace tyn_test
