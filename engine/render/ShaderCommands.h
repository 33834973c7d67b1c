// The shader commands: user shaders by ID in the shader table TYN::g_Shaders.
// A shader, once loaded, stays under its ID until the process ends, valid or
// not.
#pragma once

#include "render/face/Shaders.h"

namespace TYN {

}  // namespace TYN
