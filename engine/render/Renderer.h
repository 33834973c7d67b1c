// The engine's OpenGL backend: the context on the game window, the entry
// points beyond OpenGL 1.1 and the cache of GL state (the class cRenderer,
// declared on the renderer's face).
#pragma once

#include "render/GLFunctions.h"
#include "render/face/Renderer.h"
