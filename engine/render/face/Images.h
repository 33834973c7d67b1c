// The engine's face: images, each with its GL texture, kept under IDs.
#pragma once

namespace TYN {

// A new image loaded from a built-in name or a file (a file that fails gives
// the "Missing.png" image, which still takes the ID).
void LoadImage(unsigned int id, const char* path);
// A new empty image to render into: format 0 colour, 1 depth.
void CreateRenderImage(unsigned int id, unsigned int width, unsigned int height, unsigned int format,
                       unsigned int mipmap);
// A new image copied from a pixel rectangle of another.
void CopyImage(unsigned int newId, unsigned int fromId, int x, int y, int width, int height);
// A new image grabbed from the back buffer; the rectangle is in virtual
// units and may be given by any two opposite corners.
void GetImage(unsigned int id, float x, float y, float width, float height);
void SaveImage(unsigned int id, const char* path);
void DeleteImage(unsigned int id);
int GetImageExists(unsigned int id);
// Megabytes held by the textures of every image that is not a sub-image.
float GetImageMemoryUsage();
void SetImageWrapU(unsigned int id, int mode);
void SetImageWrapV(unsigned int id, int mode);

}  // namespace TYN
