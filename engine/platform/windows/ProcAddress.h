// Typed look-up of a module's entry point.
#pragma once

#include <windows.h>

namespace TYN {

// GetProcAddress as the function type F (null when the module lacks it). The
// cast goes through a plain function pointer, the portable way between
// unrelated function pointer types.
template <typename F>
F GetProcAs(HMODULE module, const char* name)
{
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace TYN
