// The image commands. Every refusal is reported through TYN::ReportError and
// leaves the table as it was.
#include "render/ImageCommands.h"

#include <algorithm>
#include <utility>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace TYN {

namespace {

void Report(const char* first, unsigned int id, const char* rest)
{
  cString error(first);
  error.AppendUInt(id);
  error.Append(rest);
  ReportError(error);
}

// "<what> into image id <ID> - image already added with <path>" when the ID
// holds an image.
bool ReportIdInUse(const char* what, unsigned int id)
{
  cImage* existing = g_Images.GetItem(id);
  if (!existing) return false;
  cString error(what);
  error.Append(" into image id ");
  error.AppendUInt(id);
  error.Append(" - image already added with ");
  error.Append(existing->GetPath());
  ReportError(error);
  return true;
}

// A new image under the ID, made by the given step.
template <class Make>
void AddImage(unsigned int id, Make make)
{
  cImage* image = new cImage();
  image->SetID(id);
  make(*image);
  g_Images.AddItem(image, id);
}

}  // namespace

void LoadImage(unsigned int id, const char* path)
{
  // A null path becomes an empty one, so that the message and Load get a real string.
  if (!path) path = "";
  cString what("Failed to add image ");
  what.Append(path);
  if (id == 0) {
    what.Append(" - image ID must be greater than 0");
    ReportError(what);
    return;
  }
  if (ReportIdInUse(what.GetStr(), id)) return;
  cImage* image = new cImage();
  image->SetID(id);
  // The table takes over the image only after a successful load; otherwise nothing else holds it,
  // so it is deleted here and the ID stays free.
  if (image->Load(path, false)) g_Images.AddItem(image, id);
  else delete image;
}

void CreateRenderImage(unsigned int id, unsigned int width, unsigned int height, unsigned int format,
                       unsigned int mipmap)
{
  if (id == 0) {
    ReportErrorText("Failed to create render image - image ID must be greater than 0");
    return;
  }
  if (g_Images.GetItem(id)) {
    Report("Failed to create render image ", id, " - image already exists");
    return;
  }
  AddImage(id, [&](cImage& image) { image.CreateRenderImage(width, height, format, mipmap != 0); });
}

void CopyImage(unsigned int newId, unsigned int fromId, int x, int y, int width, int height)
{
  if (newId == 0) {
    ReportErrorText("Failed to copy to image - image ID must be greater than 0");
    return;
  }
  if (g_Images.GetItem(newId)) {
    Report("Failed to copy to image ", newId, " - image already exists ");
    return;
  }
  cImage* source = g_Images.GetItem(fromId);
  if (!source) {
    Report("Failed to copy from image ", fromId, " - image does not exist ");
    return;
  }
  // x equal to the source width passes here but fails the last test: for a width of 64, x = 64
  // with the smallest width 1 gives 65.
  if (x < 0 || y < 0 || x > source->GetWidth() || y > source->GetHeight()) {
    Report("Failed to copy from image ", fromId, " - x,y values must be within the image bounds");
    return;
  }
  if (width <= 0 || height <= 0) {
    Report("Failed to copy from image ", fromId, " - width,height values must be greater than 0");
    return;
  }
  if (x + width > source->GetWidth() || y + height > source->GetHeight()) {
    Report("Failed to copy from image ", fromId, " - width,height values must be within the image bounds");
    return;
  }
  AddImage(newId, [&](cImage& image) { image.CopyFrom(source, x, y, width, height); });
}

void GetImage(unsigned int id, float x, float y, float width, float height)
{
  if (id == 0) {
    ReportErrorText("Failed to get image - image ID must be greater than 0");
    return;
  }
  if (ReportIdInUse("Failed to get image", id)) return;
  DrawQueuedDrawing();  // lines queued so far are part of the grab
  // A negative width or height extends the rectangle left or up: x = 50 with width -20 gives 50
  // and 30, which the swap turns into 30 to 50.
  float x1 = x, x2 = x + width, y1 = y, y2 = y + height;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = ScreenToDeviceX(x1);
  const int right = ScreenToDeviceX(x2);
  // Device pixels count from the bottom-left, so the larger screen y gives the bottom edge, and
  // top - bottom is the height.
  const int bottom = ScreenToDeviceY(y2);
  const int top = ScreenToDeviceY(y1);
  AddImage(id, [&](cImage& image) {
    // A grabbed image has no file, so this text is what ReportIdInUse shows as its path if the ID
    // is requested again.
    image.SetPath("GetImage");
    image.GetFromScreen(left, bottom, right - left, top - bottom);
  });
}

void SaveImage(unsigned int id, const char* path)
{
  if (!path || !*path) {
    ReportErrorText("Failed to save image, the string has not been assigned a value");
    return;
  }
  cImage* image = g_Images.GetItem(id);
  if (!image) {
    Report("Failed to save image ", id, " - image does not exist ");
    return;
  }
  image->Save(path);
}

// The image leaves the table before its destructor runs, so a listener told of the deletion no
// longer finds it under this ID. Deleting a null pointer does nothing, so no test is needed.
void DeleteImage(unsigned int id)
{
  cImage* image = g_Images.RemoveItem(id);
  delete image;
}

int GetImageExists(unsigned int id) { return g_Images.GetItem(id) ? 1 : 0; }

// The table keeps ownership; the pointer is good only until DeleteImage is called for this ID.
cImage* GetImagePtr(unsigned int id) { return g_Images.GetItem(id); }

// Walks the list of all images, so those outside the command table count too. A 1024 x 1024
// texture adds 4 megabytes, or 1 in the alpha format; mipmap levels are not added.
float GetImageMemoryUsage()
{
  float megabytes = 0;
  for (const cImage* image = cImage::GetFirstImage(); image; image = image->GetNextImage()) {
    // A sub-image owns no texture and reports its root's size, so counting it would add the same
    // texture again.
    if (image->HasParent()) continue;
    const float bytesPerPixel = image->GetFormat() == cImage::FORMAT_ALPHA ? 1.0f : 4.0f;
    megabytes += float(image->GetTextureWidth()) * float(image->GetTextureHeight()) * bytesPerPixel /
                 (1024.0f * 1024.0f);
  }
  return megabytes;
}

// An unknown ID is ignored without an error, here and in SetImageWrapV.
void SetImageWrapU(unsigned int id, int mode)
{
  if (cImage* image = g_Images.GetItem(id)) image->SetWrapU(uint32_t(mode));
}

void SetImageWrapV(unsigned int id, int mode)
{
  if (cImage* image = g_Images.GetItem(id)) image->SetWrapV(uint32_t(mode));
}

}  // namespace TYN
