// Empty bodies until image files are read: an image made from a path has
// no pixels yet.
#include "render/Image.h"

cImage::cImage(const cString&) : cImage() {}
cImage::cImage(const char*) : cImage() {}
