// The image commands: images by ID in the image table TYN::g_Images.
#pragma once

#include "render/face/Images.h"

class cImage;

// The Windows headers make LoadImage a macro for LoadImageA/LoadImageW; the
// engine's command keeps its own name in every translation unit.
#ifdef LoadImage
#undef LoadImage
#endif

namespace TYN {

cImage* GetImagePtr(unsigned int id);

}  // namespace TYN
