// Empty until the OBJ reader is built: an OBJ file gives an empty mesh.
#include "scene3d/Mesh.h"

void cMesh::CreateFromOBJ(unsigned int, const cString*, float, const char*) {}
