// The C runtime's rand and srand as the Windows runtime has them, in place of
// the Linux C library's: each thread starts from seed 1 and steps
// state = state * 214013 + 2531011, answering bits 16 to 30 (0 to 32767, the
// Windows RAND_MAX). The same seed gives the same sequence on every platform.
//
// They are the program's alone. Exported, they would take the place of the C
// library's for every shared library in the process, as a program's own
// definitions do on Linux: the libraries under the stand-in would step the
// program's sequence, and what the program draws after them would differ
// from one start to the next. The sound server's client, for one, draws
// twelve numbers on the main thread when it makes the user's runtime folder,
// at the first start of a program with sound in a new home folder.
#include <cstdlib>

namespace {
thread_local unsigned int t_state = 1;
}

extern "C" __attribute__((visibility("hidden"))) void srand(unsigned int seed) noexcept { t_state = seed; }

extern "C" __attribute__((visibility("hidden"))) int rand(void) noexcept
{
  t_state = t_state * 214013u + 2531011u;
  return int((t_state >> 16) & 0x7FFF);
}
