// The application hooks: the window stays open and the frames run until
// Escape is pressed.
#include "game/App.h"

#include "core/FrameDriver.h"
#include "core/Input.h"

namespace {
constexpr unsigned int kEscape = 27;
}

void App::Begin() {}

int App::Loop()
{
  if (TYN::GetRawKeyState(kEscape)) return 1;
  TYN::RunFrame();
  return 0;
}

void App::End() {}
