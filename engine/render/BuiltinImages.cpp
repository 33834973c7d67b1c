// The built-in images by name, in the order their names are tested.
#include "render/BuiltinImages.h"

#include <cstring>

namespace {

// Finds an image embedded in the program by its exact name. A fixed list of names, two of them
// with glyph tables, is joined on first use with the embedded files, and later searches walk the
// joined table. The results point into static storage, so callers must not free them.
struct cBuiltinName {
  const char* name;
  const unsigned int (*glyphs)[5];
};

const cBuiltinName kNames[] = {
    {"ascii.png", nullptr},
    {"asciiExt.png", nullptr},
    {"JoystickOuter.png", nullptr},
    {"JoystickInner.png", nullptr},
    {"Button.png", nullptr},
    {"ButtonDown.png", nullptr},
    {"Arial.png", kArialGlyphs},
    {"Missing.png", nullptr},
    {"Avenir.png", kAvenirGlyphs},
    {"interpreter-backdrop.png", nullptr},
    {"interpreter-power.png", nullptr},
    {"interpreter-logo.png", nullptr},
    {"interpreter-spinner.png", nullptr},
    {"TYN-Help.png", nullptr},
    {"TYN-Help-Icon.png", nullptr},
};
const int kImageCount = int(sizeof(kNames) / sizeof(kNames[0]));

// The table made on first use from the names and the embedded files.
const cBuiltinImage* Images()
{
  static cBuiltinImage images[kImageCount];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < kImageCount; ++i) {
      // A name without an embedded file keeps null data and size 0, yet is still found. 95 is the
      // number of rows in both glyph tables.
      images[i] = {kNames[i].name, nullptr, 0, kNames[i].glyphs, kNames[i].glyphs ? 95 : 0};
      for (unsigned int f = 0; f < kBuiltinFileCount; ++f) {
        if (std::strcmp(kBuiltinFiles[f].name, kNames[i].name) == 0) {
          images[i].data = kBuiltinFiles[f].data;
          images[i].size = kBuiltinFiles[f].size;
        }
      }
    }
    made = true;
  }
  return images;
}

}  // namespace

const cBuiltinImage* FindBuiltinImage(const char* path)
{
  if (!path) return nullptr;
  const cBuiltinImage* images = Images();
  for (int i = 0; i < kImageCount; ++i) {
    const char* name = images[i].name;
    // One leading slash is skipped: "/Arial.png" matches, "//Arial.png" and "arial.png" do not.
    if (std::strcmp(path, name) == 0 || (path[0] == '/' && std::strcmp(path + 1, name) == 0))
      return &images[i];
  }
  return nullptr;
}
