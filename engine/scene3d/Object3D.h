// 3D objects, as the rest of the engine sees them until the objects are built.
#pragma once

#include "core/base/IdTable.h"

namespace TYN {
class cObject3D;
// The object table of the object commands.
extern cIdTable<cObject3D> g_Objects3D;
}  // namespace TYN
