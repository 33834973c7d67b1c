// The C runtime's random generator gives the Windows runtime's sequence.
#include <gtest/gtest.h>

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

}  // namespace
