// cImage: construction and destruction, texture upload with the resize to
// the device limit and power-of-two padding, texture settings, render images,
// copies, screen grabs and pixel read-back.
#include "render/Image.h"

#include <cmath>
#include <cstring>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "render/FrameBuffer.h"
#include "render/Renderer.h"

// Keeps images as GL textures and moves pixels between memory, textures and the screen. An image
// either owns a texture or has a parent and shows part of the texture of the root at the top of
// its parent chain, so reads and binds go through the root while settings are refused on such
// sub-images. LoadFromData is the common way in: CopyFrom and GetFromScreen prepare an RGBA array
// and hand it over, and it ends in UploadTexture. Texture updates bind through the renderer's
// stage cache, which must forget a texture name before GL deletes it. Every image is linked into a
// global list from constructor to destructor.
cImage* cImage::g_pAllImages = nullptr;
cImage* cImage::g_pAnimatedImages = nullptr;
uint32_t cImage::g_iSerialCounter = 0;
unsigned int cImageListener::g_iListenerCounter = 0;

namespace {

// Settings every image takes at creation and at every upload. Nothing in the
// engine changes them.
const uint32_t kDefaultWrapU = 0;
const uint32_t kDefaultWrapV = 0;
const uint32_t kDefaultMinFilter = 1;
const uint32_t kDefaultMagFilter = 1;
// ApplyDefaults writes this back at each LoadFromData, so loading pixels into a render image made
// with mipmaps turns them off.
const uint8_t kDefaultMipmaps = 0;

// Upper bound for the stages that BindToStage accepts and UnbindTextureName searches.
const unsigned int kStageCount = 8;

// A new width x height RGBA array holding the rectangle of the source
// starting at (x0, y0); parts outside the source stay 0.
unsigned char* CutRectangle(const unsigned char* src, int srcWidth, int srcHeight, int x0, int y0, int width,
                            int height)
{
  unsigned char* out = new unsigned char[size_t(width) * height * 4]();
  // Columns left to right-1 of the output have a source pixel. With x0 = -2, width 4 and a source
  // 10 wide, left is 2 and right is 4: source columns 0 and 1 land in output columns 2 and 3.
  int left = x0 < 0 ? -x0 : 0;
  int right = width;
  if (x0 + right > srcWidth) right = srcWidth - x0;
  // No overlap in x: the zeroed array is already the answer, and the copy length below would be
  // zero or negative.
  if (right <= left) return out;
  for (int row = 0; row < height; ++row) {
    int sy = y0 + row;
    if (sy < 0 || sy >= srcHeight) continue;
    std::memcpy(out + (size_t(row) * width + left) * 4, src + (size_t(sy) * srcWidth + x0 + left) * 4,
                size_t(right - left) * 4);
  }
  return out;
}

// Every stage of the cache that holds the texture binds 0 instead.
void UnbindTextureName(uint32_t texture)
{
  // Name 0 means no texture and would match every empty stage.
  if (!texture) return;
  for (unsigned int stage = 0; stage < kStageCount; ++stage) {
    if (cRenderer::GetTextureOnStage(stage) == texture) cRenderer::BindTextureToStage(0, stage);
  }
}

}  // namespace

// --- life cycle -------------------------------------------------------------

cImage::cImage()
{
  // Incremented before use, so the first image gets serial 1.
  m_iSerial = ++g_iSerialCounter;
  ApplyDefaults();
  // New images go in at the head, which needs only the old head's back link to be changed.
  m_pNextImage = g_pAllImages;
  if (g_pAllImages) g_pAllImages->m_pPrevImage = this;
  g_pAllImages = this;
}

// The order matters: the deletion mark comes first, then the users of the image are dealt with
// while its texture still exists, then owned data and the texture go, and the global lists are
// repaired last.
cImage::~cImage()
{
  // Stops DeleteForImage from deleting this image a second time and makes RemoveListener do
  // nothing from here on.
  m_bBeingDeleted = 1;
  // The entry is removed only if it is this image; another one stored under the same ID stays.
  if (m_iID != 0 && TYN::g_Images.GetItem(m_iID) == this) TYN::g_Images.RemoveItem(m_iID);

  cFrameBuffer::DeleteForImage(this);
  if (m_pListeners) {
    // A listener may call RemoveListener from its callback; that is ignored during deletion, so
    // the table does not change under this walk.
    for (cImageListener* l = m_pListeners->GetFirst(); l; l = m_pListeners->GetNext())
      l->OnImageDeleted(this);
    delete m_pListeners;
    m_pListeners = nullptr;
  }

  FreeFrames();
  if (m_pLetterImages) {
    for (int i = 0; i < LETTER_COUNT; ++i) delete m_pLetterImages[i];
    delete[] m_pLetterImages;
    m_pLetterImages = nullptr;
  }
  if (m_pLetterImagesExt) {
    for (int i = 0; i < EXT_LETTER_COUNT; ++i) delete m_pLetterImagesExt[i];
    delete[] m_pLetterImagesExt;
    m_pLetterImagesExt = nullptr;
  }
  while (m_pSubImages) {
    // The link is saved first because the node is gone after the delete.
    cSubImageDef* next = m_pSubImages->m_pNext;
    delete m_pSubImages;
    m_pSubImages = next;
  }

  // A sub-image draws from its parent's texture and must leave it alone.
  if (!m_pParentImage && m_iTextureID) {
    UnbindTextureName(m_iTextureID);
    gl.DeleteTextures(1, &m_iTextureID);
    m_iTextureID = 0;
  }

  FreeOutline();
  delete[] m_pAlphaMask;
  m_pAlphaMask = nullptr;
  StoreCompressedCopy(nullptr, 0);

  // Without a predecessor the image is normally the head, so the head pointer moves on to the next
  // one.
  if (m_pPrevImage) m_pPrevImage->m_pNextImage = m_pNextImage;
  else if (g_pAllImages == this) g_pAllImages = m_pNextImage;
  if (m_pNextImage) m_pNextImage->m_pPrevImage = m_pPrevImage;

  // The same unlinking for the animated list; an image with null links that is not the head leaves
  // that list unchanged.
  if (m_pPrevAnimated) m_pPrevAnimated->m_pNextAnimated = m_pNextAnimated;
  else if (g_pAnimatedImages == this) g_pAnimatedImages = m_pNextAnimated;
  if (m_pNextAnimated) m_pNextAnimated->m_pPrevAnimated = m_pPrevAnimated;
}

void cImage::ApplyDefaults()
{
  m_iWrapU = kDefaultWrapU;
  m_iWrapV = kDefaultWrapV;
  m_iMinFilter = kDefaultMinFilter;
  m_iMagFilter = kDefaultMagFilter;
  m_bMipmaps = kDefaultMipmaps;
}

// --- accessors --------------------------------------------------------------

const char* cImage::GetPath() const { return m_sPath.GetStr(); }

// A null path is stored as an empty one.
void cImage::SetPath(const char* path) { m_sPath.SetStr(path ? path : ""); }

// Follows the parent links to the image that holds the texture; an image without a parent is its
// own root.
cImage* cImage::GetRootImage()
{
  cImage* image = this;
  while (image->m_pParentImage) image = image->m_pParentImage;
  return image;
}

const cImage* cImage::GetRootImage() const
{
  const cImage* image = this;
  while (image->m_pParentImage) image = image->m_pParentImage;
  return image;
}

// These three answer for the root, so a sub-image reports the name and size of the whole shared
// texture, while m_iWidth and m_iHeight remain its own.
uint32_t cImage::GetTextureID() const { return GetRootImage()->m_iTextureID; }
uint32_t cImage::GetTextureWidth() const { return GetRootImage()->m_iTextureWidth; }
uint32_t cImage::GetTextureHeight() const { return GetRootImage()->m_iTextureHeight; }

// --- textures ---------------------------------------------------------------

void cImage::LoadFromData(int width, int height, const unsigned char* pixels, int format)
{
  m_bPadded = 0;
  m_bHasTransparency = 0;
  // Any value other than FORMAT_ALPHA is treated as RGBA, so the pixels must then hold 4 bytes
  // each.
  m_iFormat = (format == FORMAT_ALPHA) ? FORMAT_ALPHA : FORMAT_RGBA;
  m_iWidth = width;
  m_iHeight = height;
  ApplyDefaults();
  // Images with frames and alpha-only images do without mipmaps, which also means that they are
  // never padded.
  if (m_pFrames || m_iFormat == FORMAT_ALPHA) m_bMipmaps = 0;

  m_fLoadScale = 1;
  unsigned char* resized = nullptr;
  int newWidth = 0, newHeight = 0;
  // Only RGBA images are shrunk to the device limit; the box resize works on 4 bytes per pixel.
  if (m_iFormat == FORMAT_RGBA &&
      FitToTextureLimit(width, height, cRenderer::GetMaxTextureSize(), &newWidth, &newHeight)) {
    cString warning;
    warning.Format("Image %s is too large, resizing to %dx%d", m_sPath.GetStr(), newWidth, newHeight);
    TYN::ReportWarning(warning);
    // Records how far the image was reduced: 4096 pixels brought down to 2048 give 0.5. Without a
    // resize it stays 1.
    m_fLoadScale = float(newWidth) / float(width);
    resized = new unsigned char[size_t(newWidth) * newHeight * 4];
    ResizeImageBox(pixels, width, height, resized, newWidth, newHeight);
    pixels = resized;
    m_iWidth = newWidth;
    m_iHeight = newHeight;
  }

  uint32_t texWidth = uint32_t(m_iWidth);
  uint32_t texHeight = uint32_t(m_iHeight);
  if (m_bMipmaps) {
    texWidth = NextPowerOfTwo(texWidth);
    texHeight = NextPowerOfTwo(texHeight);
    m_bPadded = (texWidth != uint32_t(m_iWidth) || texHeight != uint32_t(m_iHeight)) ? 1 : 0;
  }

  // Texture coordinates of the picture inside its padding, which is split between both sides. An
  // image 100 wide in a texture 128 wide has a margin of 14, so U runs from 14/128 = 0.109375 to
  // 0.890625. Unpadded, the range is 0 to 1.
  m_fU1 = float(int(texWidth - m_iWidth) / 2) / float(texWidth);
  m_fV1 = float(int(texHeight - m_iHeight) / 2) / float(texHeight);
  m_fU2 = m_fU1 + float(m_iWidth) / float(texWidth);
  m_fV2 = m_fV1 + float(m_iHeight) / float(texHeight);

  const size_t count = size_t(m_iWidth > 0 ? m_iWidth : 0) * size_t(m_iHeight > 0 ? m_iHeight : 0);
  unsigned char* padded = nullptr;
  if (m_iFormat == FORMAT_ALPHA) {
    m_bHasTransparency = 1;
  } else {
    // One pixel below full alpha is enough, so the scan stops there. Alpha-only images count as
    // transparent without looking.
    for (size_t i = 0; i < count; ++i) {
      if (pixels[i * 4 + 3] < 255) {
        m_bHasTransparency = 1;
        break;
      }
    }
    if (m_bPadded) {
      padded = new unsigned char[size_t(texWidth) * texHeight * 4];
      PadPixels(pixels, m_iWidth, m_iHeight, padded, texWidth, texHeight);
      pixels = padded;
    }
  }

  // pixels may point into padded or resized by now, so both are freed only after the upload. The
  // caller's own array is never freed here.
  UploadTexture(texWidth, texHeight, pixels);
  delete[] padded;
  delete[] resized;
}

// Binds the texture on stage 0 through the stage cache and leaves stage 0
// active, so that the texture calls that follow reach this texture even when
// the cache already held it on stage 0 while another stage was active.
void cImage::BindForUpdate()
{
  cRenderer::BindTextureToStage(GetTextureID(), 0);
  gl.ActiveTexture(GL_TEXTURE0);
}

// Sends all the stored settings to the texture bound on stage 0; callers use BindForUpdate first.
void cImage::ApplyTextureSettings()
{
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_iWrapU == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_iWrapV == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_iMagFilter ? GL_LINEAR : GL_NEAREST);
  GLint minFilter;
  if (m_bMipmaps) minFilter = m_iMinFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
  else minFilter = m_iMinFilter ? GL_LINEAR : GL_NEAREST;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

void cImage::UploadTexture(uint32_t texWidth, uint32_t texHeight, const unsigned char* pixels)
{
  // An existing name is reused, so stages and frame buffers that refer to it by name see the new
  // contents.
  if (!m_iTextureID) gl.GenTextures(1, &m_iTextureID);
  BindForUpdate();
  // Without the generator function GL builds the mipmaps itself during the upload, so this
  // parameter must be set before TexImage2D.
  if (!gl.GenerateMipmap)
    gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, m_bMipmaps ? GL_TRUE : GL_FALSE);
  const bool alpha = (m_iFormat == FORMAT_ALPHA);
  gl.TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_ALPHA : GL_RGBA8, GLsizei(texWidth), GLsizei(texHeight), 0,
                alpha ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  if (gl.GenerateMipmap && m_bMipmaps) gl.GenerateMipmap(GL_TEXTURE_2D);
  ApplyTextureSettings();
  m_iTextureWidth = texWidth;
  m_iTextureHeight = texHeight;
}

// Coordinates count texels of the texture itself, with no allowance for padding or a sub-image's
// position. The pixels must be in the image's format: 1 byte each for alpha, 4 for RGBA.
void cImage::UpdateTextureRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 const unsigned char* pixels)
{
  if (!m_iTextureID) return;
  BindForUpdate();
  const GLenum format = (m_iFormat == FORMAT_ALPHA) ? GL_ALPHA : GL_RGBA;
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(width), GLsizei(height), format,
                   GL_UNSIGNED_BYTE, pixels);
}

void cImage::DeleteTexture()
{
  if (!m_iTextureID) return;
  // GL hands a deleted name out again; a stage cache still holding it would
  // skip the bind of the next texture that gets it.
  UnbindTextureName(m_iTextureID);
  gl.DeleteTextures(1, &m_iTextureID);
  m_iTextureID = 0;
}

void cImage::BindToStage(uint32_t stage)
{
  // Stages 0 to 7 are accepted, anything higher is ignored.
  if (stage >= kStageCount) return;
  cRenderer::BindTextureToStage(GetTextureID(), stage);
}

// For a sub-image this takes the whole shared texture off the stages, and with it every other
// image that uses it.
void cImage::UnbindFromStages() { UnbindTextureName(GetTextureID()); }

void cImage::GenerateMipmaps()
{
  if (!m_bMipmaps || !gl.GenerateMipmap || !GetTextureID()) return;
  BindForUpdate();
  gl.GenerateMipmap(GL_TEXTURE_2D);
}

// Reads back the whole root texture, also when called on a sub-image. On success the caller owns
// the array and frees it with delete[]; otherwise *out is null and the result 0.
uint32_t cImage::ReadTexturePixels(unsigned char** out)
{
  *out = nullptr;
  const cImage* root = GetRootImage();
  if (!root->m_iTextureID) return 0;
  const uint32_t size = root->m_iTextureWidth * root->m_iTextureHeight * 4;
  if (size == 0) return 0;
  unsigned char* pixels = new unsigned char[size]();
  BindForUpdate();
  // An alpha-only texture reads back as RGBA too (black with its alpha), so
  // every caller gets 4 bytes per pixel.
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  *out = pixels;
  return size;
}

// Gives only this image's part of the texture, as RGBA. Ownership and failure work as in
// ReadTexturePixels.
uint32_t cImage::GetPixelData(unsigned char** out)
{
  *out = nullptr;
  unsigned char* texture = nullptr;
  if (!ReadTexturePixels(&texture)) return 0;
  const uint32_t rootWidth = GetTextureWidth();
  const uint32_t rootHeight = GetTextureHeight();
  // The image fills the texture, so the array just read is passed on without another copy.
  if (rootWidth == uint32_t(m_iWidth) && rootHeight == uint32_t(m_iHeight)) {
    *out = texture;
    return rootWidth * rootHeight * 4;
  }
  // Turns the texture coordinates back into a pixel position: U1 = 0.25 in a root 512 wide starts
  // at column 128. This skips padding as well as the offset inside an atlas.
  const int x0 = int(std::floor(float(rootWidth) * m_fU1));
  const int y0 = int(std::floor(float(rootHeight) * m_fV1));
  const int width = m_iWidth > 0 ? m_iWidth : 0;
  const int height = m_iHeight > 0 ? m_iHeight : 0;
  *out = CutRectangle(texture, int(rootWidth), int(rootHeight), x0, y0, width, height);
  delete[] texture;
  return uint32_t(width) * uint32_t(height) * 4;
}

// --- settings ---------------------------------------------------------------

bool cImage::RefuseOnSubImage(const char* message) const
{
  // True means that the message was reported and the setter must stop. Filter and wrap belong to
  // the GL texture, so a change through one sub-image would show on every image sharing it.
  if (!m_pParentImage) return false;
  TYN::ReportErrorText(message);
  return true;
}

void cImage::SetMagFilter(uint32_t mode)
{
  if (RefuseOnSubImage("Cannot set mag filter on a texture derived from an atlas texture.")) return;
  // With no texture yet the call is dropped and the mode is not stored.
  if (!m_iTextureID) return;
  m_iMagFilter = mode ? 1 : 0;
  BindForUpdate();
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_iMagFilter ? GL_LINEAR : GL_NEAREST);
}

void cImage::SetMinFilter(uint32_t mode)
{
  if (RefuseOnSubImage("Cannot set min filter on a texture derived from an atlas texture.")) return;
  if (!m_iTextureID) return;
  m_iMinFilter = mode ? 1 : 0;
  BindForUpdate();
  GLint filter;
  if (m_bMipmaps) filter = m_iMinFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  else filter = m_iMinFilter ? GL_LINEAR : GL_NEAREST;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void cImage::SetWrapU(uint32_t mode) { SetWrap(mode, false); }

void cImage::SetWrapV(uint32_t mode) { SetWrap(mode, true); }

void cImage::SetWrap(uint32_t mode, bool vertical)
{
  if (RefuseOnSubImage("Cannot set UV repeat/clamp mode on a texture derived from an atlas texture.")) return;
  if (!m_iTextureID) return;
  // Only the axis being set has to be a power of two, and only for repeat: a 256x100 image may
  // repeat in U but not in V, and clamping is open to both.
  if (mode && !IsPowerOfTwo(uint32_t(vertical ? m_iHeight : m_iWidth))) {
    TYN::ReportErrorText(
        "Cannot set image wrap mode to repeat on an image that is not a power of two in size");
    return;
  }
  uint32_t& stored = vertical ? m_iWrapV : m_iWrapU;
  stored = mode ? 1 : 0;
  BindForUpdate();
  gl.TexParameteri(GL_TEXTURE_2D, vertical ? GL_TEXTURE_WRAP_T : GL_TEXTURE_WRAP_S,
                   stored ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// --- made images ------------------------------------------------------------

void cImage::CreateRenderImage(uint32_t width, uint32_t height, uint32_t format, bool mipmap)
{
  // Zero sizes become 1, so there is always a texel to allocate.
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  const int maxSize = cRenderer::GetMaxTextureSize();
  // A device limit of 0 or less skips this check. Both refusals return before any member is
  // changed, so the image keeps its former state.
  if (maxSize > 0 && (width > uint32_t(maxSize) || height > uint32_t(maxSize))) {
    TYN::ReportErrorText(
        "Failed to create image, width or height is greater than maximum size supported by the device");
    return;
  }
  if (mipmap && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
    TYN::ReportErrorText(
        "Failed to create image, width and height must be a power of 2 when using mipmapping");
    return;
  }

  // Format 1 makes a depth texture, any other value an RGBA one.
  m_iFormat = (format == 1) ? FORMAT_DEPTH : FORMAT_RGBA;
  m_iTextureWidth = width;
  m_iTextureHeight = height;
  m_iWidth = int(width);
  m_iHeight = int(height);
  m_fU1 = 0;
  m_fV1 = 0;
  m_fU2 = 1;
  m_fV2 = 1;
  m_bPadded = 0;
  if (!m_iTextureID) gl.GenTextures(1, &m_iTextureID);
  BindForUpdate();
  // Mipmaps are dropped without a message for depth images and where the generator function is
  // missing.
  m_bMipmaps = (mipmap && m_iFormat != FORMAT_DEPTH && gl.GenerateMipmap) ? 1 : 0;

  // The null pixel pointer allocates storage without filling it, so the contents are undefined
  // until something is rendered or cleared.
  if (m_iFormat == FORMAT_DEPTH) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, GLsizei(width), GLsizei(height), 0,
                  GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With comparison off, sampling returns the stored depth instead of the result of a shadow
    // test.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  } else {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  nullptr);
  }
  if (m_bMipmaps) gl.GenerateMipmap(GL_TEXTURE_2D);
  m_iWrapU = 0;
  m_iWrapV = 0;
  m_iMinFilter = kDefaultMinFilter;
  m_iMagFilter = kDefaultMagFilter;
  ApplyTextureSettings();
}

// Replaces this image by a width x height cut from the source, with x and y counted from the
// source's own corner. A null source, negative offsets, or offsets beyond the source's size change
// nothing and are not reported.
void cImage::CopyFrom(cImage* source, int x, int y, int width, int height)
{
  if (!source || x < 0 || y < 0) return;
  cImage* root = source->GetRootImage();
  if (!root->m_iTextureID) return;
  if (x > source->m_iWidth || y > source->m_iHeight) return;
  if (width <= 0 || height <= 0) {
    cString error;
    error.Format("Failed to copy from image %u - width,height values must be greater than 0", source->m_iID);
    TYN::ReportError(error);
    return;
  }

  unsigned char* texture = nullptr;
  if (!source->ReadTexturePixels(&texture)) {
    TYN::ReportWarning(cString("Failed to get source image data"));
    return;
  }
  // The source's corner in the root texture plus the offset: U1 = 0.125 in a root 512 wide is
  // column 64, and x = 10 makes it 74.
  const int x0 = int(std::floor(float(root->m_iTextureWidth) * source->m_fU1)) + x;
  const int y0 = int(std::floor(float(root->m_iTextureHeight) * source->m_fV1)) + y;
  // Parts of the rectangle that lie outside the root texture come out fully transparent.
  unsigned char* pixels =
      CutRectangle(texture, int(root->m_iTextureWidth), int(root->m_iTextureHeight), x0, y0, width, height);
  delete[] texture;
  LoadFromData(width, height, pixels, FORMAT_RGBA);
  delete[] pixels;
}

// Grabs a rectangle of the screen into this image; if no pixels come back, the image stays as it
// was.
void cImage::GetFromScreen(int x, int y, int width, int height)
{
  if (width < 0 || height < 0) return;
  unsigned char* pixels = nullptr;
  cRenderer::ReadScreenPixels(&pixels, x, y, width, height);
  if (!pixels) return;

  // GL rows run bottom to top; images run top to bottom.
  const size_t rowBytes = size_t(width) * 4;
  unsigned char* swap = new unsigned char[rowBytes ? rowBytes : 1];
  // Swaps rows from the outside in. With height 5, rows 0 and 4 and then 1 and 3 change places,
  // and the middle row stays.
  for (int i = 0; i < height / 2; ++i) {
    unsigned char* a = pixels + size_t(i) * rowBytes;
    unsigned char* b = pixels + size_t(height - 1 - i) * rowBytes;
    std::memcpy(swap, a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, swap, rowBytes);
  }
  delete[] swap;

  // A partly transparent pixel was blended over the clear colour: take the
  // clear colour back out.
  const unsigned int clear = TYN::GetClearColor();
  // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
  const float clearColour[3] = {float((clear >> 16) & 255) / 255.0f, float((clear >> 8) & 255) / 255.0f,
                                float(clear & 255) / 255.0f};
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) {
    unsigned char* px = pixels + i * 4;
    // Alpha 0 would divide by zero below, and a fully opaque pixel holds nothing of the clear
    // colour.
    if (px[3] == 0 || px[3] == 255) continue;
    const float a = float(px[3]) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      // Undoes result = a * colour + (1 - a) * clear. With alpha 51 (a = 0.2), a white clear
      // colour and a channel of 214, this is 0.839 - 0.8 = 0.039, divided by 0.2 gives 0.196,
      // stored as 50. The limits at 0 and 1 catch values that such a blend could not have
      // produced.
      float value = float(px[c]) / 255.0f - (1.0f - a) * clearColour[c];
      if (value < 0) value = 0;
      value /= a;
      if (value > 1) value = 1;
      px[c] = (unsigned char)TYN::Round(value * 255.0f);
    }
  }

  LoadFromData(width, height, pixels, FORMAT_RGBA);
  delete[] pixels;
}

// --- users ------------------------------------------------------------------

// The table is made on first use with 256 buckets; adding a present key
// changes nothing.
void cImage::AddListener(cImageListener* listener)
{
  if (!listener) return;
  if (!m_pListeners) m_pListeners = new cIdTable<cImageListener>(256);
  m_pListeners->AddItem(listener, listener->GetListenerKey());
}

void cImage::RemoveListener(cImageListener* listener)
{
  // Ignored while the image is being deleted, because the destructor is then walking the table and
  // frees it itself.
  if (listener && !m_bBeingDeleted && m_pListeners) m_pListeners->RemoveItem(listener->GetListenerKey());
}

namespace TYN {
// Images by ID; an image takes its own entry out when it is destroyed.
cIdTable<cImage> g_Images(cIdBuckets::kImages);
}  // namespace TYN
