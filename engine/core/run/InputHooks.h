// The input's hooks into the floors above it: the text-entry overlay blocks
// presses, the advert and the edit boxes take them, and the input update runs
// the edit boxes and the text entry.
#pragma once

namespace TYN {

// Gives the input its hooks (the engine's start does, before its first frame).
void RegisterInputHooks();

}  // namespace TYN
