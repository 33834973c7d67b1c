// Images from image memblocks and PNG memblocks.
#include <cstring>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"

namespace TYN {

namespace {

const uint32_t kImageHeader = 12;

int32_t ReadInt32(const unsigned char* p)
{
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The image under the ID, made and entered when there is none.
cImage* ImageFor(unsigned int id, cImage* existing)
{
  if (existing) return existing;
  cImage* image = new cImage();
  image->SetID(id);
  g_Images.AddItem(image, id);
  return image;
}

}  // namespace

cImageMemblockCheck ReadImageMemblock(const unsigned char* data, uint32_t size, int* width, int* height)
{
  *width = *height = 0;
  if (size < kImageHeader) return cImageMemblockCheck::kShort;
  *width = ReadInt32(data);
  *height = ReadInt32(data + 4);
  if (*width <= 0 || *height <= 0) return cImageMemblockCheck::kNoSize;
  if (kImageHeader + uint64_t(*width) * uint64_t(*height) * 4 > size) return cImageMemblockCheck::kShort;
  return cImageMemblockCheck::kOk;
}

void CreateImageFromMemblock(unsigned int imageID, unsigned int memblockID)
{
  const cMemblock* memblock = g_Memblocks.GetItem(memblockID);
  if (!memblock) {
    cString error;
    error.Format("Failed to create image %u from memblock %u, memblock does not exist", imageID, memblockID);
    return ReportError(error);
  }
  cImage* existing = g_Images.GetItem(imageID);
  if (existing && existing->HasParent()) {
    // A sub-image shows its atlas's texture: new pixels would need a texture
    // of its own, so it is refused as the PNG command refuses it.
    return ReportErrorText("Failed to create image from memblock, image ID is being used as a sub image");
  }
  if (existing) {
    // Deleting the texture takes it off every one of the 8 texture stages
    // that holds it, so a new texture given the same name is bound anew.
    existing->DeleteTexture();
    existing->FreeOutline();
  }
  cImage* image = ImageFor(imageID, existing);

  int width = 0, height = 0;
  switch (ReadImageMemblock(memblock->m_pData, memblock->m_iSize, &width, &height)) {
    case cImageMemblockCheck::kOk:
      image->LoadFromData(width, height, memblock->m_pData + kImageHeader, cImage::FORMAT_RGBA);
      break;
    case cImageMemblockCheck::kNoSize:
      ReportErrorText("Failed to create image from memblock, width and height must be greater than 0");
      break;
    case cImageMemblockCheck::kShort:
      ReportErrorText(
          "Failed to create image from memblock, memblock is too small for the image it claims to contain");
      break;
  }
}

void CreateImageFromPNGMemblock(unsigned int imageID, unsigned int memblockID)
{
  const cMemblock* memblock = g_Memblocks.GetItem(memblockID);
  if (!memblock) {
    cString error;
    error.Format("Failed to create image %u from PNG memblock %u, memblock does not exist", imageID,
                 memblockID);
    return ReportError(error);
  }
  cImage* existing = g_Images.GetItem(imageID);
  if (existing && existing->HasParent()) {
    return ReportErrorText("Failed to create image from PNG memblock, image ID is being used as a sub image");
  }
  if (existing) existing->FreeOutline();
  cImage* image = ImageFor(imageID, existing);
  // The decoder reads no further than the memblock's size.
  image->LoadFromPNGMemory(memblock->m_pData, memblock->m_iSize, nullptr, 0, false);
}

}  // namespace TYN
