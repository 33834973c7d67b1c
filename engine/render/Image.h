// cImage: a rectangle of RGBA pixels held in an OpenGL texture. A root image
// owns its texture; a sub-image (a font letter, an atlas region, a glyph)
// owns none and shows a rectangle of its root's texture by U/V coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/IdTable.h"
#include "core/base/String.h"

class cImage;
struct OutlinePoint;

// What hears of the deletion of the images it registered with
// (cImage::AddListener). The image tells it while the image is still whole,
// before its texture goes; a listener that goes first removes itself from
// every image it registered with.
class cImageListener {
 public:
  cImageListener(const cImageListener&) = delete;
  cImageListener& operator=(const cImageListener&) = delete;

  virtual void OnImageDeleted(cImage* image) = 0;
  // The listener's key in the images' listener tables, unique to it.
  unsigned int GetListenerKey() const { return m_iListenerKey; }

 protected:
  cImageListener() : m_iListenerKey(++g_iListenerCounter) {}
  ~cImageListener() = default;

 private:
  unsigned int m_iListenerKey;
  static unsigned int g_iListenerCounter;
};

// One named rectangle of an image, in pixels of its root texture.
class cSubImageDef {
 public:
  cString m_sName;
  float x = 0, y = 0;
  float width = 0, height = 0;
  cSubImageDef* m_pNext = nullptr;
};

// One frame of an animated image: the whole canvas compressed with zlib.
struct cImageFrame {
  unsigned char* m_pData = nullptr;
  uint32_t m_iCompressedSize = 0;
  float m_fDelay = 0;  // seconds
};

// Resamples RGBA pixels to a new size by box filtering, horizontally first,
// then vertically. Colours average only the covered pixels that are not fully
// transparent; alpha averages all of them. dst holds newWidth x newHeight x 4.
void ResizeImageBox(const unsigned char* src, int srcWidth, int srcHeight, unsigned char* dst, int newWidth,
                    int newHeight);

class cImage {
 public:
  // Pixel formats.
  enum { FORMAT_RGBA = 0, FORMAT_DEPTH = 1, FORMAT_ALPHA = 2 };
  enum { LETTER_COUNT = 96, EXT_LETTER_COUNT = 128 };

  cImage();
  // An image loaded with Load (no black to alpha).
  explicit cImage(const char* path);
  explicit cImage(const cString& path);
  ~cImage();
  cImage(const cImage&) = delete;
  // The image table of the image commands is TYN::g_Images (render/Image.h).
  cImage& operator=(const cImage&) = delete;

  // Called once per frame by the frame driver; steps animated images.
  static void UpdateAnimatedImages();
  // The list of all images, newest first.
  static cImage* GetFirstImage() { return g_pAllImages; }
  cImage* GetNextImage() const { return m_pNextImage; }

  uint32_t GetID() const { return m_iID; }
  void SetID(uint32_t id) { m_iID = id; }
  uint32_t GetSerial() const { return m_iSerial; }
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  const char* GetPath() const;
  void SetPath(const char* path);
  // The root texture's name and size.
  uint32_t GetTextureID() const;
  uint32_t GetTextureWidth() const;
  uint32_t GetTextureHeight() const;
  float GetU1() const { return m_fU1; }
  float GetV1() const { return m_fV1; }
  float GetU2() const { return m_fU2; }
  float GetV2() const { return m_fV2; }
  bool HasParent() const { return m_pParentImage != nullptr; }
  bool HasUVBounds() const { return m_fU1 > 0 || m_fV1 > 0 || m_fU2 < 1 || m_fV2 < 1; }
  cImage* GetParent() const { return m_pParentImage; }
  cImage* GetRootImage();
  const cImage* GetRootImage() const;
  int GetFormat() const { return m_iFormat; }
  bool HasMipmaps() const { return m_bMipmaps != 0; }
  bool IsPadded() const { return m_bPadded != 0; }
  bool HasTransparency() const { return m_bHasTransparency != 0; }
  float GetLoadScale() const { return m_fLoadScale; }
  bool IsBeingDeleted() const { return m_bBeingDeleted != 0; }
  uint32_t GetMinFilter() const { return m_iMinFilter; }
  uint32_t GetMagFilter() const { return m_iMagFilter; }
  uint32_t GetWrapU() const { return m_iWrapU; }
  uint32_t GetWrapV() const { return m_iWrapV; }

  // Makes the texture from width x height pixels of FORMAT_RGBA (4 bytes
  // each) or FORMAT_ALPHA (1 byte each); the caller keeps its buffer.
  void LoadFromData(int width, int height, const unsigned char* pixels, int format);
  // Creates the GL texture if needed and loads it with the image's settings.
  void UploadTexture(uint32_t texWidth, uint32_t texHeight, const unsigned char* pixels);
  void UpdateTextureRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                           const unsigned char* pixels);
  void DeleteTexture();
  void BindToStage(uint32_t stage);
  void UnbindFromStages();
  void GenerateMipmaps();

  // Reads the whole root texture back as RGBA, 4 bytes per pixel, into a new
  // array (delete[]) and answers its byte count; 0 and no array without a
  // texture.
  uint32_t ReadTexturePixels(unsigned char** out);
  // The RGBA pixels of this image's own rectangle (width x height x 4 bytes,
  // new array) and their byte count; 0 without a texture.
  uint32_t GetPixelData(unsigned char** out);

  void SetMagFilter(uint32_t mode);
  void SetMinFilter(uint32_t mode);
  void SetWrapU(uint32_t mode);
  void SetWrapV(uint32_t mode);

  // An empty texture to render into: format 0 colour, 1 depth.
  void CreateRenderImage(uint32_t width, uint32_t height, uint32_t format, bool mipmap);
  // This image becomes a copy of a pixel rectangle of the source.
  void CopyFrom(cImage* source, int x, int y, int width, int height);
  // This image becomes a rectangle of the back buffer (device pixels,
  // bottom-left origin).
  void GetFromScreen(int x, int y, int width, int height);

  // --- files (ImageLoad.cpp, ImageAnimation.cpp) ---

  // Loads a built-in image by its name, or a PNG, JPEG or GIF file; a file
  // that cannot be loaded gives the built-in "Missing.png" after its error.
  // Black to alpha makes every black pixel fully transparent.
  bool Load(const char* path, bool blackToAlpha = false);
  bool Load(const cString& path, bool blackToAlpha = false);
  // Decodes PNG data of size bytes; the glyph table (code, x, y, width,
  // height per entry) or null becomes the sub-image definitions.
  bool LoadFromPNGMemory(const unsigned char* data, size_t size, const unsigned int (*glyphs)[5],
                         int glyphCount, bool blackToAlpha);
  // Reads every frame of a GIF file into the animation frames; the first
  // frame's RGBA pixels (new array) and the canvas size go out.
  bool LoadGIF(const char* path, unsigned char** pixels, int* width, int* height);
  uint32_t GetFrameCount() const { return m_iFrameCount; }
  uint32_t GetCurrentFrame() const { return m_iCurrentFrame; }
  // The current frame of the image capture's sample grabber (the platform's
  // capture code); false when there is no grabber or no frame.
  bool LoadFromCameraFrame();
  // Writes the image's pixels as PNG (".png") or JPEG (anything else).
  void Save(const char* path);
  // Keeps a copy of compressed pixel data; null drops the copy.
  void StoreCompressedCopy(const unsigned char* data, uint32_t size);
  uint32_t GetCompressedCopySize() const { return m_iCompressedSize; }

  // --- sub-images, letters and outlines (SubImages.cpp) ---

  // Adds a named rectangle (pixels of the root texture), scaled by the load
  // scale and cut at the texture's edges.
  void AddSubImageDef(const char* name, float x, float y, float width, float height);
  void ClearSubImageDefs();
  const cSubImageDef* GetSubImageDefs() const { return m_pSubImages; }
  // Add the definitions of a sub-image list ("name:x:y:width:height" lines)
  // or of a one-page ".atlas" file.
  void ReadSubImageFile(const char* path);
  void ReadAtlasFile(const char* path);
  // This image shows a rectangle of the parent's root texture.
  void MakeSubImage(cImage* parent, int x, int y, int width, int height);
  void MakeSubImageUV(cImage* parent, int width, int height, float u1, float v1, float u2, float v2);
  // This image becomes the parent's sub-image of that name; false when the
  // parent has none (reported unless quiet).
  bool LoadSubImage(cImage* parent, const char* name, bool quiet);
  // The letters for codes 32..127 (LETTER_COUNT entries) and 128..255
  // (EXT_LETTER_COUNT entries), made on the first call; entries may be null.
  cImage** GetLetterImages();
  cImage** GetExtendedLetterImages();
  // The root image's 1-bit mask of pixels whose alpha is above 128.
  void BuildAlphaMask();
  // Nonzero when the pixel of this image is opaque; 255 without a mask.
  int GetMaskBit(int x, int y) const;
  // The outline of the opaque pixels inside a texture-coordinate rectangle
  // of the image, cached; the image keeps the list.
  OutlinePoint* GetOutlinePoints(float leftU, float topV, float rightU, float bottomV);
  // Frees the cached outline, so that the next request traces it anew.
  void FreeOutline();

  // Adding a listener again changes nothing; removing is a no-op while the
  // image is being deleted (its destructor is telling the listeners then).
  void AddListener(cImageListener* listener);
  void RemoveListener(cImageListener* listener);

  // The next power of two not below the value (1 for 0 and 1).
  static uint32_t NextPowerOfTwo(uint32_t value);
  static bool IsPowerOfTwo(uint32_t value) { return value > 0 && (value & (value - 1)) == 0; }
  // The size an image of width x height takes on a device whose textures
  // are at most maxSize: false when it fits, else true with the shrunk size.
  static bool FitToTextureLimit(int width, int height, int maxSize, int* newWidth, int* newHeight);
  // Copies width x height RGBA pixels into the middle of a texWidth x
  // texHeight buffer and fills the margins by repeating the edge pixels.
  static void PadPixels(const unsigned char* src, int width, int height, unsigned char* dst,
                        uint32_t texWidth, uint32_t texHeight);

 private:
  friend class cFrameBuffer;

  void ApplyDefaults();
  // Parts of the destructor kept beside the code that makes them.
  void FreeFrames();
  cImage** MakeLetterTable(int count, int rows, int firstCode, const char* label);
  void AddFrame(const unsigned char* canvas, size_t bytes, float delay);
  void BindForUpdate();
  void ApplyTextureSettings();
  bool RefuseOnSubImage(const char* message) const;
  void SetWrap(uint32_t mode, bool vertical);

  uint32_t m_iID = 0;
  uint32_t m_iSerial = 0;
  uint32_t m_iTextureID = 0;
  uint32_t m_iTextureWidth = 0;
  uint32_t m_iTextureHeight = 0;
  int m_iWidth = 0;
  int m_iHeight = 0;
  cString m_sPath;
  cImage* m_pParentImage = nullptr;
  float m_fU1 = 0, m_fV1 = 0, m_fU2 = 1, m_fV2 = 1;
  cSubImageDef* m_pSubImages = nullptr;
  unsigned char* m_pAlphaMask = nullptr;
  uint8_t m_bMipmaps = 0;
  uint8_t m_bPadded = 0;
  float m_fLoadScale = 1;
  uint8_t m_bHasTransparency = 0;
  uint32_t m_iMinFilter = 1;
  uint32_t m_iMagFilter = 1;
  uint32_t m_iWrapU = 0;
  uint32_t m_iWrapV = 0;
  int m_iFormat = FORMAT_RGBA;
  uint8_t m_bBeingDeleted = 0;
  uint8_t m_bOwnedByLetterTable = 0;
  cImage** m_pLetterImages = nullptr;     // LETTER_COUNT entries
  cImage** m_pLetterImagesExt = nullptr;  // EXT_LETTER_COUNT entries
  cImageFrame* m_pFrames = nullptr;
  uint32_t m_iFrameCount = 0;
  uint32_t m_iCurrentFrame = 0;
  uint32_t m_iFrameCapacity = 0;
  float m_fFrameStart = 0;
  int m_iFrameWidth = 0;  // canvas size of the animation frames
  int m_iFrameHeight = 0;
  OutlinePoint* m_pOutline = nullptr;
  bool m_bOutlineCached = false;
  float m_fOutlineKey[4] = {0, 0, 0, 0};
  int m_iOutlineKeyLimit = 0;
  unsigned char* m_pCompressed = nullptr;
  uint32_t m_iCompressedSize = 0;
  cImage* m_pPrevAnimated = nullptr;
  cImage* m_pNextAnimated = nullptr;
  cIdTable<cImageListener>* m_pListeners = nullptr;
  cImage* m_pPrevImage = nullptr;
  cImage* m_pNextImage = nullptr;

  static cImage* g_pAllImages;
  static cImage* g_pAnimatedImages;
  static uint32_t g_iSerialCounter;
};

namespace TYN {
// The image table of the image commands.
extern cIdTable<cImage> g_Images;
}  // namespace TYN
