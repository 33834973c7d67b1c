// Until the model readers are built, every model file is refused.
#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Object3D.h"

namespace TYN {

void cObject3D::LoadObject(const char* fileName, float)
{
  m_iNumTextureNames = 0;
  DeleteMeshes();
  cString error;
  error.Format("Failed to load object \"%s\" - this model format is not supported yet",
               fileName ? fileName : "");
  ReportError(error);
}

}  // namespace TYN
