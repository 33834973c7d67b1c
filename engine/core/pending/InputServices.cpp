// Empty bodies of the services the input code calls that are not built yet.
#include "core/Advert.h"
#include "core/TextEntry.h"

namespace TYN {

const char* GetAdvertLink() { return ""; }
void OpenBrowser(const char*) {}
bool IsTextEntryActive() { return false; }

}  // namespace TYN
