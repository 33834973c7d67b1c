// An item that goes away takes every target-list entry that refers to it.
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/TargetList.h"

namespace {

TEST(TargetList, RemovingAnItemDropsEveryEntryOfItAlone)
{
  int a = 0, b = 0;
  TYN::g_TargetList = {&a, &b, &a, &a, &b};
  RemoveTargetReferences(&a);
  EXPECT_EQ(TYN::g_TargetList, (std::vector<const void*>{&b, &b}));
  RemoveTargetReferences(&a);  // nothing left of it
  RemoveTargetReferences(nullptr);
  EXPECT_EQ(TYN::g_TargetList.size(), 2u);
  RemoveTargetReferences(&b);
  EXPECT_TRUE(TYN::g_TargetList.empty());
}

}  // namespace
