// Empty bodies until the 2D scene is built.
#include "scene2d/ImageOutline.h"

cOutlinePoint* BuildImageOutline(int, int, const unsigned char*) { return nullptr; }
int GetOutlinePointLimit() { return 8; }
