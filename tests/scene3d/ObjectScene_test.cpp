// A scene of objects made by the commands inside a started engine, drawn by
// the frame's render passes through camera 1 and read back from the window:
// opaque objects first, then the transparent ones far to near, frame after
// frame.
#include <gtest/gtest.h>

#include <vector>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "core/base/String.h"
#include "render/Renderer.h"
#include "scene3d/Object3D.h"
#include "support/TestEngine.h"

namespace {

class ObjectSceneTest : public tyn_test::StartedEngineTest<320, 240> {
 protected:
  void TearDown() override
  {
    while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  }

  // One frame's render, and the pixel at the middle of the window, where
  // camera 1 looks.
  static std::vector<int> RenderCentre()
  {
    TYN::ClearScreen();
    TYN::Render();
    unsigned char* pixel = nullptr;
    cRenderer::ReadScreenPixels(&pixel, TYN::GetDeviceWidth() / 2, TYN::GetDeviceHeight() / 2, 1, 1);
    std::vector<int> rgb(pixel, pixel + 3);
    delete[] pixel;
    return rgb;
  }

  static void ExpectNear(const std::vector<int>& expected, const std::vector<int>& actual)
  {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], 3) << "channel " << i;
  }

  // An unlit object in a colour.
  static void Colour(unsigned int id, int red, int green, int blue, int alpha)
  {
    TYN::SetObjectLightMode(id, 0);
    TYN::SetObjectColor(id, red, green, blue, alpha);
  }
};

TEST_F(ObjectSceneTest, OpaqueFirstThenTransparentFarToNearEveryFrame)
{
  // Camera 1 at (0, 10, -20) looks at the origin: its view axis meets
  // (0, -20, 40) behind the origin. A blue wall there; a half-transparent
  // red plane halfway; a half-transparent green plane at the origin, made
  // last so that it leads the transparent list.
  TYN::CreateObjectBox(1, 60, 60, 2);
  TYN::SetObjectPosition(1, 0, -20, 40);
  Colour(1, 0, 0, 255, 255);
  TYN::CreateObjectPlane(2, 40, 40);
  TYN::SetObjectPosition(2, 0, -5, 10);
  Colour(2, 255, 0, 0, 128);
  TYN::SetObjectTransparency(2, 1);
  TYN::CreateObjectPlane(3, 20, 20);
  Colour(3, 0, 255, 0, 128);
  TYN::SetObjectTransparency(3, 1);

  // Blue, then red over it, then green over both.
  ExpectNear({64, 128, 64}, RenderCentre());
  ExpectNear({64, 128, 64}, RenderCentre());

  // Moved out of the way: red over blue.
  TYN::SetObjectPosition(3, 100, 0, 0);
  ExpectNear({128, 0, 127}, RenderCentre());

  // The green plane behind the red one now draws first.
  TYN::SetObjectPosition(3, 0, -7.5f, 15);
  ExpectNear({128, 64, 64}, RenderCentre());

  // Opaque again: green hides the wall and is then tinted by the red plane
  // in front of it.
  TYN::SetObjectTransparency(3, 0);
  ExpectNear({128, 127, 0}, RenderCentre());

  // Hidden, then deleted: only the wall and the red plane.
  TYN::SetObjectVisible(3, 0);
  ExpectNear({128, 0, 127}, RenderCentre());
  TYN::DeleteObject(2);
  ExpectNear({0, 0, 255}, RenderCentre());
}

// Objects keep their matrices between frames: each way of moving an object
// after steady frames draws it where it now is.
TEST_F(ObjectSceneTest, AnObjectMovedAfterSteadyFramesDrawsWhereItIs)
{
  struct Case {
    const char* what;
    void (*move)();
    std::vector<int> centre;  // after the move
  } cases[] = {
      {"moved away", [] { TYN::SetObjectPosition(2, 100, 0, 0); }, {0, 0, 255}},
      {"turned edge on", [] { TYN::SetObjectRotation(2, 0, 90, 0); }, {0, 0, 255}},
      {"shrunk about its middle", [] { TYN::SetObjectScale(2, 0.1f, 0.1f, 0.1f); }, {0, 0, 255}},
      {"its parent moved away", [] { TYN::SetObjectPosition(3, 100, 0, 0); }, {0, 0, 255}},
      {"back again",
       [] {
         TYN::SetObjectPosition(2, 100, 0, 0);
         RenderCentre();
         TYN::SetObjectPosition(2, 15, 0, 0);
       },
       {255, 0, 0}},
  };
  for (const Case& c : cases) {
    // A blue wall behind a red plane 40 wide whose middle is 15 to the side
    // of the origin; it hangs on a hidden box at the origin.
    TYN::CreateObjectBox(1, 60, 60, 2);
    TYN::SetObjectPosition(1, 0, -20, 40);
    Colour(1, 0, 0, 255, 255);
    TYN::CreateObjectBox(3, 1, 1, 1);
    TYN::SetObjectPosition(3, 0, 0, 0);
    TYN::SetObjectVisible(3, 0);
    TYN::CreateObjectPlane(2, 40, 40);
    Colour(2, 255, 0, 0, 255);
    TYN::SetObjectPosition(2, 15, 0, 0);
    TYN::FixObjectToObject(2, 3);
    for (int frame = 0; frame < 2; ++frame) ExpectNear({255, 0, 0}, RenderCentre());
    c.move();
    SCOPED_TRACE(c.what);
    ExpectNear(c.centre, RenderCentre());
    for (unsigned int id : {2u, 3u, 1u}) TYN::DeleteObject(id);
  }
}

}  // namespace
