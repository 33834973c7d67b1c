// Sub-images: named rectangles of an image from sub-image lists, ".atlas"
// files and glyph tables; images that show a rectangle of a parent's
// texture; the letter tables of font images; the alpha mask and the cached
// outline of opaque pixels.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/ImageOutline.h"

namespace {

// Longest name and number field of a definition, in bytes.
const unsigned int kMaxNameBytes = 1023;
// ReadNumber's buffer is one byte longer, for the closing NUL.
const unsigned int kMaxNumberBytes = 29;

// A number field: false when it is longer than a number may be.
bool ReadNumber(const char* text, size_t length, float* value)
{
  // A field that is too long is refused, not cut, since a cut number would be a different number.
  // Text that is no number still succeeds: atof gives 0 for it.
  if (length > kMaxNumberBytes) return false;
  char field[kMaxNumberBytes + 1];
  std::memcpy(field, text, length);
  // The field is copied because in the line it ends at a ":" or ",", not at the NUL that atof
  // needs.
  field[length] = 0;
  *value = float(std::atof(field));
  return true;
}

// "name:x:y:width:height"; the height field holds no further ":".
bool ParseSubImageLine(const cString& line, cString& name, float values[4])
{
  // "hero:10:20:32:48" gives the name "hero" and the values 10, 20, 32, 48. On false, values may
  // be partly written, so callers must not use them.
  const char* text = line.GetStr();
  const char* colon[4];
  const char* at = text;
  // Finds the four colons in order; afterwards at stands on the height field.
  for (const char*& c : colon) {
    c = std::strchr(at, ':');
    if (!c) return false;
    at = c + 1;
  }
  if (std::strchr(at, ':')) return false;
  // A line from a file with "\r\n" endings may still carry the "\r", which must not count towards
  // the length of the height field.
  const char* end = std::strrchr(at, '\r');
  if (!end) end = at + std::strlen(at);
  if (size_t(colon[0] - text) > kMaxNameBytes) return false;
  for (int i = 0; i < 3; ++i) {
    // Field i lies between colon i and the next one: x, y and width.
    if (!ReadNumber(colon[i] + 1, size_t(colon[i + 1] - colon[i] - 1), &values[i])) return false;
  }
  if (!ReadNumber(at, size_t(end - at), &values[3])) return false;
  name.SetStrN(text, unsigned(colon[0] - text));
  return true;
}

// "key: a, b": the text between the first ":" and the "," after it, and the
// rest after the ",", trimmed.
bool ParseAtlasPair(const cString& line, float* a, float* b)
{
  // "xy: 2, 4" gives a = 2 and b = 4. The key before the colon is not checked, so the caller has
  // to pass the right line.
  const char* text = line.GetStr();
  const char* colon = std::strchr(text, ':');
  const char* comma = colon ? std::strchr(colon + 1, ',') : nullptr;
  if (!comma) return false;
  // Trimmed first, so that blanks or a "\r" at the end do not push the field over the length
  // limit.
  cString second(comma + 1);
  second.Trim(" \t\r\n");
  return ReadNumber(colon + 1, size_t(comma - colon - 1), a) &&
         ReadNumber(second.GetStr(), second.GetLength(), b);
}

// The message box and the error, with the atlas path.
void ReportAtlas(const char* format, const char* path)
{
  cString message;
  message.Format(format, path);
  TYN::ShowMessage(message.GetStr());
  TYN::ReportError(message);
}

void SetUV(float* uv, const cImage* parent, float x, float y, float width, float height)
{
  // With a parent texture 256 wide and U1 of 0, x = 64 and width = 32 give 0.25 and 0.375. The
  // parent's U1 and V1 move the result to where the parent itself begins.
  const float W = float(parent->GetTextureWidth());
  const float H = float(parent->GetTextureHeight());
  uv[0] = x / W + parent->GetU1();
  uv[1] = y / H + parent->GetV1();
  uv[2] = (x + width) / W + parent->GetU1();
  uv[3] = (y + height) / H + parent->GetV1();
}

}  // namespace

// --- definitions -------------------------------------------------------------

void cImage::AddSubImageDef(const char* name, float x, float y, float width, float height)
{
  // A size that is no finite positive number makes no sub-image (and would
  // not convert to a whole number of pixels).
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return;
  // Definitions are given in pixels of the image before load scaling; the scale turns them into
  // pixels of the loaded texture.
  const float s = m_fLoadScale;
  const float W = float(GetTextureWidth());
  const float H = float(GetTextureHeight());
  cSubImageDef* def = new cSubImageDef();
  def->m_sName.SetStr(name ? name : "");
  def->x = std::min(W, std::max(0.0f, s * x));
  def->y = std::min(H, std::max(0.0f, s * y));
  def->width = s * width;
  def->height = s * height;
  // Cuts the part beyond the edge. With W = 256 and scale 0.5, x = 400 and width = 300 become 200
  // and 150; 350 is past 256, so the width ends as 56.
  if (def->x + def->width > W) def->width = W - def->x;
  if (def->y + def->height > H) def->height = H - def->y;
  // New definitions go in front, and LoadSubImage searches from the front, so of two with the same
  // name the later one is found.
  def->m_pNext = m_pSubImages;
  m_pSubImages = def;
}

// Sub-images made earlier keep working: they hold their own rectangle and no pointer into this
// list.
void cImage::ClearSubImageDefs()
{
  while (m_pSubImages) {
    cSubImageDef* next = m_pSubImages->m_pNext;
    delete m_pSubImages;
    m_pSubImages = next;
  }
}

void cImage::ReadSubImageFile(const char* path)
{
  cFile file;
  // No such file is no error: the image just gets no definitions from it.
  if (!file.OpenToRead(path)) return;
  cString line, name;
  float values[4];
  while (!file.IsEOF()) {
    if (file.ReadLine(line) < 0) return;
    // A line of another form is skipped and reading goes on.
    if (ParseSubImageLine(line, name, values))
      AddSubImageDef(name.GetStr(), values[0], values[1], values[2], values[3]);
  }
}

void cImage::ReadAtlasFile(const char* path)
{
  cFile file;
  if (!file.OpenToRead(path)) return;
  cString line;
  // Passes over the first four lines before the search for the "repeat: " line that ends the page
  // header.
  for (int i = 0; i < 4; ++i) file.ReadLine(line);
  bool header = false;
  while (!header && !file.IsEOF()) {
    file.ReadLine(line);
    header = std::strncmp(line.GetStr(), "repeat: ", 8) == 0;
  }
  if (!header) {
    ReportAtlas("Unrecognised .atlas file format: %s", path);
    return;
  }

  cString name, skipped;
  float x = 0, y = 0, width = 0, height = 0;
  while (!file.IsEOF()) {
    // An entry takes seven lines: the name, then rotation, position, size and three more. They
    // must be read in step, or a value would be taken for the next name.
    file.ReadLine(name);
    if (name.GetLength() == 0) {
      // Empty lines at the end close the page; one before more text starts
      // a second page.
      while (!file.IsEOF()) {
        file.ReadLine(line);
        if (line.GetLength() > 0) {
          ReportAtlas("TYN does not support multiple textures inside a single .atlas file: %s", path);
          return;
        }
      }
      return;
    }
    name.Trim(" \t\r\n");
    file.ReadLine(skipped);  // rotation
    cString position, size;
    file.ReadLine(position);
    file.ReadLine(size);
    for (int i = 0; i < 3; ++i) file.ReadLine(skipped);  // original size, offset, index
    // Skipped just now, after the seven lines are read, so that the next entry starts at its name.
    if (name.GetLength() > kMaxNameBytes) continue;
    if (ParseAtlasPair(position, &x, &y) && ParseAtlasPair(size, &width, &height))
      AddSubImageDef(name.GetStr(), x, y, width, height);
  }
}

// --- sub-images ----------------------------------------------------------------

void cImage::MakeSubImage(cImage* parent, int x, int y, int width, int height)
{
  if (!parent) return;
  float uv[4];
  SetUV(uv, parent, float(x), float(y), float(width), float(height));
  MakeSubImageUV(parent, width, height, uv[0], uv[1], uv[2], uv[3]);
}

void cImage::MakeSubImageUV(cImage* parent, int width, int height, float u1, float v1, float u2, float v2)
{
  if (!parent) return;
  // An image that already has a parent shows the parent's texture, which is not its own to delete.
  // This has to run before m_pParentImage is set below.
  if (!m_pParentImage) DeleteTexture();
  m_fU1 = u1;
  m_fV1 = v1;
  m_fU2 = u2;
  m_fV2 = v2;
  m_pParentImage = parent;
  // The parent is kept by pointer and its pixels are not copied, so it has to outlive this image.
  m_iTextureWidth = uint32_t(width);
  m_iTextureHeight = uint32_t(height);
  m_iWidth = width;
  m_iHeight = height;
}

bool cImage::LoadSubImage(cImage* parent, const char* name, bool quiet)
{
  if (!parent || !name) return false;
  const cSubImageDef* def = parent->m_pSubImages;
  while (def && def->m_sName.Compare(name) != 0) def = def->m_pNext;
  if (!def) {
    if (!quiet) {
      cString error;
      error.Format("Failed to load sub image %s from image %s - sub image does not exist", name,
                   parent->GetPath());
      TYN::ReportError(error);
    }
    return false;
  }
  float uv[4];
  SetUV(uv, parent, def->x, def->y, def->width, def->height);
  // The texture rectangle keeps fractions of a pixel, while the image size is cut to whole pixels:
  // 10.5 becomes 10.
  MakeSubImageUV(parent, int(def->width), int(def->height), uv[0], uv[1], uv[2], uv[3]);
  m_sPath.SetStr(name);
  return true;
}

// --- letter tables ---------------------------------------------------------------

cImage** cImage::MakeLetterTable(int count, int rows, int firstCode, const char* label)
{
  // The entries start as null, and a letter without a sub-image stays null, so users of the table
  // must test for it.
  cImage** table = new cImage*[count]();
  if (!m_pSubImages) {
    // Without definitions the image is read as a grid of 16 columns. The division drops a
    // remainder, so spare pixels at the right and bottom belong to no letter.
    const int cellWidth = m_iWidth / 16;
    const int cellHeight = m_iHeight / rows;
    for (int index = 0; index < count; ++index) {
      cImage* letter = new cImage();
      letter->m_bOwnedByLetterTable = 1;
      float uv[4];
      const float W = float(GetTextureWidth());
      const float H = float(GetTextureHeight());
      // Index 33 is column 1 of row 2.
      const int c = index % 16, r = index / 16;
      uv[0] = float(c * cellWidth) / W + m_fU1;
      uv[1] = float(r * cellHeight) / H + m_fV1;
      uv[2] = float(c * cellWidth + cellWidth) / W + m_fU1;
      uv[3] = float(r * cellHeight + cellHeight) / H + m_fV1;
      letter->MakeSubImageUV(this, cellWidth, cellHeight, uv[0], uv[1], uv[2], uv[3]);
      letter->m_sPath.SetStr(label);
      table[index] = letter;
    }
    return table;
  }
  for (int index = 0; index < count; ++index) {
    cString name;
    // With definitions a letter is found by its character code in decimal: first code 32 and index
    // 33 look for the sub-image "65".
    name.AppendInt(firstCode + index);
    cImage* letter = new cImage();
    letter->m_bOwnedByLetterTable = 1;
    if (letter->LoadSubImage(this, name.GetStr(), true)) table[index] = letter;
    else delete letter;
  }
  return table;
}

cImage** cImage::GetLetterImages()
{
  // Built at the first call and then kept, so definitions added later do not change it.
  if (!m_pLetterImages) m_pLetterImages = MakeLetterTable(LETTER_COUNT, 6, 32, "Fixed Width Letter");
  return m_pLetterImages;
}

cImage** cImage::GetExtendedLetterImages()
{
  if (!m_pLetterImagesExt)
    m_pLetterImagesExt = MakeLetterTable(EXT_LETTER_COUNT, 8, 128, "Fixed Width LetterExt");
  return m_pLetterImagesExt;
}

// --- alpha mask and outline ---------------------------------------------------------

void cImage::BuildAlphaMask()
{
  // The mask belongs to the root image, so sub-images of one texture share it and it is built
  // once.
  cImage* root = GetRootImage();
  if (root->m_pAlphaMask) return;
  unsigned char* pixels = nullptr;
  const uint32_t bytes = root->GetPixelData(&pixels);
  const size_t count =
      size_t(root->m_iWidth > 0 ? root->m_iWidth : 0) * size_t(root->m_iHeight > 0 ? root->m_iHeight : 0);
  // The mask needs four bytes per pixel. Otherwise none is made, GetMaskBit treats everything as
  // opaque, and the next call tries again.
  if (!pixels || bytes != count * 4) {
    delete[] pixels;
    return;
  }
  root->m_bHasTransparency = 0;
  // The extra byte holds the pixels left over by the division: 10 pixels need 10 / 8 + 1 = 2
  // bytes.
  root->m_pAlphaMask = new unsigned char[count / 8 + 1]();
  for (size_t i = 0; i < count; ++i) {
    const unsigned char alpha = pixels[i * 4 + 3];
    // Pixel 10 is bit 2 of byte 1. The two thresholds differ: alpha 200 counts as opaque in the
    // mask and still marks the image as having transparency.
    if (alpha > 128) root->m_pAlphaMask[i / 8] |= (unsigned char)(1 << (i % 8));
    if (alpha < 255) root->m_bHasTransparency = 1;
  }
  delete[] pixels;
}

int cImage::GetMaskBit(int x, int y) const
{
  const cImage* image = this;
  const float W = float(GetTextureWidth());
  const float H = float(GetTextureHeight());
  // Moves the point from this image's own corner to the root's, one parent at a time, because the
  // mask covers the root.
  while (image->m_pParentImage) {
    const cImage* parent = image->m_pParentImage;
    x += TYN::Round((image->m_fU1 - parent->m_fU1) * W);
    y += TYN::Round((image->m_fV1 - parent->m_fV1) * H);
    image = parent;
  }
  if (!image->m_pAlphaMask) return 255;
  // Outside the image nothing is opaque.
  if (x < 0 || y < 0 || x >= image->m_iWidth || y >= image->m_iHeight) return 0;
  const size_t i = size_t(x) + size_t(y) * size_t(image->m_iWidth);
  // The result is the bit in its place, any power of two up to 128, so callers must test for
  // non-zero and not for 1.
  return image->m_pAlphaMask[i / 8] & (1 << (i % 8));
}

void cImage::FreeOutline()
{
  DeleteOutline(m_pOutline);
  m_pOutline = nullptr;
  m_bOutlineCached = false;
}

OutlinePoint* cImage::GetOutlinePoints(float leftU, float topV, float rightU, float bottomV)
{
  // A mirrored rectangle covers the same pixels, so its edges are put in order first.
  if (leftU > rightU) std::swap(leftU, rightU);
  if (topV > bottomV) std::swap(topV, bottomV);
  // Limiting the key to the image's own rectangle also lets requests that differ just outside it
  // share one cached outline.
  const float key[4] = {std::min(m_fU2, std::max(m_fU1, leftU)), std::min(m_fV2, std::max(m_fV1, topV)),
                        std::min(m_fU2, std::max(m_fU1, rightU)), std::min(m_fV2, std::max(m_fV1, bottomV))};
  const int limit = GetOutlinePointLimit();
  // A flag marks the cache as filled, so the pointer need not be tested. A changed point limit
  // also calls for a new outline.
  if (m_bOutlineCached && std::memcmp(key, m_fOutlineKey, sizeof(key)) == 0 && m_iOutlineKeyLimit == limit)
    return m_pOutline;
  // The outline stays owned by the image. A pointer from an earlier call ends here, so callers
  // must not keep it past a call with another rectangle.
  FreeOutline();
  std::memcpy(m_fOutlineKey, key, sizeof(key));
  m_iOutlineKeyLimit = limit;

  const float W = float(GetTextureWidth());
  const float H = float(GetTextureHeight());
  const int left = TYN::Round((key[0] - m_fU1) * W);
  const int top = TYN::Round((key[1] - m_fV1) * H);
  const int right = TYN::Round((key[2] - m_fU1) * W);
  const int bottom = TYN::Round((key[3] - m_fV1) * H);
  // Needed before the grid is filled: without a mask GetMaskBit answers 255 and the whole
  // rectangle would count as opaque.
  BuildAlphaMask();
  // A rectangle wholly outside the image is limited to no width or height and gives an empty grid.
  const int columns = right - left > 0 ? right - left : 0;
  const int rows = bottom - top > 0 ? bottom - top : 0;
  std::vector<unsigned char> grid(size_t(columns) * size_t(rows));
  for (int i = 0; i < rows; ++i) {
    // GetMaskBit's differing non-zero results become 1, so the grid holds just 0 and 1, row by
    // row.
    for (int j = 0; j < columns; ++j) grid[size_t(i) * columns + j] = GetMaskBit(left + j, top + i) ? 1 : 0;
  }
  m_pOutline = BuildImageOutline(columns, rows, grid.data());
  m_bOutlineCached = true;
  return m_pOutline;
}
