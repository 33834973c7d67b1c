// The engine's start-up inside the game window and its clean-up at exit.
//
// InitGL runs, in this order: a 100 x 100 virtual resolution, the clock, the
// window handle, the folders, the platform's graphics start (GL context,
// extensions, device size, the platform's other services, vsync) and
// InitEngine (the input's hooks, physics world, random seeds, display, sound,
// the default camera, the print text, one empty frame, the optional splash).
// It runs in error mode 2, so an error it reports ends the program; its last
// step switches to error mode 1. CleanUp closes the open files and shuts the
// platform services down.
#pragma once

#include "platform/seam/Input.h"
#include "platform/seam/Window.h"

class cSprite;

namespace TYN {

void InitGL(cWindowHandle window);
void InitEngine();
// The rest of the start-up's splash step once the display aspect is 1 and
// the splash sprite is made from "/TYNSplash.png": the virtual resolution of
// the sprite's size, the orientations of its aspect, the sprite drawn alone
// and shown for a second. A later front 2D pass deletes it.
void ShowSplash(cSprite* splash);
void CleanUp();

}  // namespace TYN
