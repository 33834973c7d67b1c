// Empty bodies of the services the input code calls that are not built yet.
#include "core/Advert.h"

namespace TYN {

const char* GetAdvertLink() { return ""; }
void OpenBrowser(const char*) {}

}  // namespace TYN
