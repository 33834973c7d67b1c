// The state reset of the engine's test programs.
#include <cstdlib>

#include "core/display/Display.h"
#include "scene2d/Physics2D.h"
#include "scene3d/Camera.h"
#include "support/TestSupport.h"

void tyn_test::ResetState()
{
  ResetFoundationState();
  TYN::ResetDisplayMapping();
  // A step made by hand belongs to the frame it was made in.
  TYN::ClearPhysicsStepMade();
  // The C runtime's generator as a process starts it (the game never seeds
  // it): what a test's ships and bursts draw does not hang on earlier tests.
  std::srand(1);
  // Camera 1 is there once the engine has started: it starts over as the
  // start made it.
  if (TYN::cCamera* camera = TYN::g_Cameras.RemoveItem(1)) {
    delete camera;
    TYN::CreateDefaultCamera();
  } else {
    TYN::SetCurrentCamera(nullptr);
  }
}
