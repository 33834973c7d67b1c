// The C runtime's rand and srand as the Windows runtime has them, in place of
// the Linux C library's: each thread starts from seed 1 and steps
// state = state * 214013 + 2531011, answering bits 16 to 30 (0 to 32767, the
// Windows RAND_MAX). The same seed gives the same sequence on every platform.
#include <cstdlib>

namespace {
thread_local unsigned int t_state = 1;
}

extern "C" void srand(unsigned int seed) noexcept { t_state = seed; }

extern "C" int rand(void) noexcept
{
  t_state = t_state * 214013u + 2531011u;
  return int((t_state >> 16) & 0x7FFF);
}
