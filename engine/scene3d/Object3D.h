// 3D objects, as the rest of the engine sees them until the objects are built.
#pragma once

#include "core/base/IdTable.h"

namespace TYN {
class cObject3D;
// The object table of the object commands.
extern cIdTable<cObject3D> g_Objects3D;

// Hides (0) or shows the object for the engine's 3D render.
void SetObjectVisible(unsigned int objectID, int visible);
}  // namespace TYN
