/*
 * Holds the start-up state in one function-local object that callers share by reference.
 */
#include "platform/windows/base/PlatformState.h"

namespace TYN {

cPlatformState& PlatformState()
{
  static cPlatformState state;
  return state;
}

}  // namespace TYN
