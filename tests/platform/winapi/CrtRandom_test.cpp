// The C runtime's random generator gives the Windows runtime's sequence, to
// the program alone: the Linux libraries under the stand-in keep the C
// library's generator.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::vector<int> Draw(int count)
{
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(std::rand());
  return values;
}

TEST(CRuntimeRandom, SeedsGiveTheWindowsSequence)
{
  std::srand(1);
  EXPECT_EQ(Draw(10), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
  std::srand(0);
  EXPECT_EQ(Draw(3), (std::vector<int>{38, 7719, 21238}));
  std::srand(1);
  EXPECT_EQ(Draw(1), std::vector<int>{41});
}

TEST(CRuntimeRandom, EveryThreadStartsUnseededAtSeedOne)
{
  std::srand(12345);
  std::vector<int> fresh;
  std::thread([&fresh] { fresh = Draw(3); }).join();
  EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334}));
}

#ifndef _WIN32
// A shared library's call of rand binds to what the process's global lookup
// finds. The sound server's client draws twelve numbers on the main thread
// when it makes the user's runtime folder; the draws must not move the
// program's sequence, or the solar system's orbits move with them.
TEST(CRuntimeRandom, ALibrarysDrawsLeaveTheProgramsSequence)
{
  using RandFunction = int (*)();
  const auto libraryRand = reinterpret_cast<RandFunction>(dlsym(RTLD_DEFAULT, "rand"));
  ASSERT_NE(libraryRand, nullptr);
  std::srand(1);
  for (int i = 0; i < 12; ++i) libraryRand();
  EXPECT_EQ(Draw(3), (std::vector<int>{41, 18467, 6334}));
}
#endif

}  // namespace
