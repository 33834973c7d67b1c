// Threads of the system: the processors, sleeping.
#pragma once

namespace TYN {

int PlatformGetNumProcessors();
// Suspends the calling thread for that many milliseconds.
void PlatformSleep(unsigned int milliseconds);

}  // namespace TYN
