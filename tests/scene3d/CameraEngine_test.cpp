// Camera 1 inside a started engine: its start state, the 3D-to-screen
// conversion across the letterbox borders, and the vertical flip while
// rendering into an image.
#include <gtest/gtest.h>

#include <cmath>

#include "core/display/Display.h"
#include "core/base/IdTable.h"
#include "render/Image.h"
#include "scene3d/Camera.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

// The tangent of half the default 70 degree field of view.
constexpr double kTan35 = 0.7002075382097097;

using TYN::cCamera;

// The engine in a 640 x 400 window, or the largest of its aspect that a
// smaller desktop holds.
using CameraEngineTest = tyn_test::StartedEngineTest<640, 400>;

}  // namespace

TEST_F(CameraEngineTest, CameraOneAtStart)
{
  cCamera* c = TYN::g_Cameras.GetItem(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(TYN::GetCurrentCamera(), c);
  EXPECT_EQ(c->GetLocalPosition(), Vector3(0, 10, -20));
  Vector3 f(0, 0, 1);
  f.RotateByQuaternion(c->GetWorldRotation());
  EXPECT_NEAR(f.y / f.z, -0.5f, 1e-5f);  // looking at the origin
  // The window's aspect: 640 x 400's 1.6, or on a desktop too small for
  // that, the aspect of the size it shrinks to.
  const tyn_test::Size window = WindowSize();
  EXPECT_EQ((tyn_test::Size{TYN::GetDeviceWidth(), TYN::GetDeviceHeight()}), window);
  EXPECT_FLOAT_EQ(c->GetAspect(), float(window.width) / float(window.height));
}

TEST_F(CameraEngineTest, ScreenFrom3DSpansTheBorders)
{
  TYN::SetVirtualResolution(1024, 768);
  ASSERT_GT(TYN::GetBorderWidth() + TYN::GetBorderHeight(), 0);  // letterboxed
  TYN::SetCameraPosition(1, 0, 0, 0);
  TYN::SetCameraRotation(1, 0, 0, 0);
  cCamera* c = TYN::g_Cameras.GetItem(1);
  const float t = kTan35, u = t / c->GetAspect();
  struct Case {
    Vector3 p;
    float x, y;
  } cases[] = {
      {Vector3(0, 0, 10), 512, 384},
      {Vector3(10 * t, 10 * u, 10), TYN::GetScreenBoundsRight(), TYN::GetScreenBoundsTop()},
      {Vector3(-10 * t, -10 * u, 10), TYN::GetScreenBoundsLeft(), TYN::GetScreenBoundsBottom()},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(TYN::GetScreenXFrom3D(k.p.x, k.p.y, k.p.z), k.x, 0.05f);
    EXPECT_NEAR(TYN::GetScreenYFrom3D(k.p.x, k.p.y, k.p.z), k.y, 0.05f);
  }
}

TEST_F(CameraEngineTest, RenderingIntoAnImageFlipsEveryCamera)
{
  const unsigned int id = 77;
  cImage* image = new cImage();
  image->SetID(id);
  image->CreateRenderImage(256, 256, 0, false);
  TYN::g_Images.AddItem(image, id);

  cCamera* c = TYN::g_Cameras.GetItem(1);
  cCamera other;
  const Matrix4 plain = c->GetProjMatrix();
  const Matrix4 otherPlain = other.GetProjMatrix();
  cCamera::ClearAllProjChanged();

  TYN::SetRenderToImage(id, -1);
  EXPECT_TRUE(TYN::IsRenderingToImage());
  for (cCamera* cam : {c, &other}) {
    EXPECT_TRUE(cam->GetCameraFlags() & cCamera::kFlipped);
    EXPECT_TRUE(cam->GetCameraFlags() & cCamera::kProjChanged);
  }
  EXPECT_EQ(c->GetProjMatrix()[5], -plain[5]);
  EXPECT_EQ(other.GetProjMatrix()[5], -otherPlain[5]);
  // A second target while already in an image does not flip back.
  TYN::SetRenderToImage(id, -1);
  EXPECT_EQ(c->GetProjMatrix()[5], -plain[5]);

  TYN::SetRenderToScreen();
  EXPECT_FALSE(c->GetCameraFlags() & cCamera::kFlipped);
  EXPECT_EQ(c->GetProjMatrix(), plain);
  EXPECT_EQ(other.GetProjMatrix(), otherPlain);

  delete TYN::g_Images.RemoveItem(id);
}
