// Empty bodies of the services the input code calls that are not built yet.
#include "core/TextEntry.h"

namespace TYN {

bool IsTextEntryActive() { return false; }

}  // namespace TYN
