#include "core/base/IdTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

struct Item {
  int value;
};

// Items that stay alive for the whole test; their address is their identity.
Item g_items[64];

std::vector<Item*> Iterate(cIdTable<Item>& table)
{
  std::vector<Item*> order;
  for (Item* item = table.GetFirst(); item; item = table.GetNext()) order.push_back(item);
  return order;
}

TEST(IdTable, BucketCountIsPowerOfTwoOfAtLeastTwo)
{
  const std::map<unsigned, unsigned> cases = {{0, 2},   {1, 2},       {2, 2},      {3, 4},
                                              {64, 64}, {1000, 1024}, {1025, 2048}};
  for (auto [requested, expected] : cases) {
    cIdTable<Item> table(requested);
    EXPECT_EQ(table.GetBucketCount(), expected) << requested;
  }
}

TEST(IdTable, FreeIdSearch)
{
  struct Case {
    const char* name;
    std::vector<unsigned> ids;  // added in this order
    unsigned limit;
    unsigned expected;
  };
  std::vector<unsigned> oneToTen, oneToNine;
  for (unsigned i = 1; i <= 10; ++i) oneToTen.push_back(i);
  for (unsigned i = 1; i <= 9; ++i) oneToNine.push_back(i);
  const Case cases[] = {
      {"empty table starts above 100000", {}, 0x7FFFFFFF, 100001},
      {"largest added ID raises the start", {5, 200000, 3}, 0x7FFFFFFF, 200001},
      {"ID above 0x7FFFFFFF resets the highest ID", {0x80000000u}, 0x7FFFFFFF, 100001},
      {"every ID up to the limit taken", oneToTen, 10, 0},
      {"start above the limit begins at 1", oneToNine, 10, 10},
      {"wraps from the limit to 1", {100001, 100002}, 100002, 1},
      {"limit 0 offers nothing", {}, 0, 0},
  };
  for (const Case& c : cases) {
    cIdTable<Item> table(64);
    for (unsigned id : c.ids) table.AddItem(&g_items[0], id);
    EXPECT_EQ(table.GetFreeID(c.limit), c.expected) << c.name;
    EXPECT_EQ(table.GetCount(), c.ids.size()) << c.name;
  }
}

TEST(IdTable, SearchStartsAboveTheHighestIdOrAtOne)
{
  // IDs 1..3 and 100001..100003 are taken and the limit is 100003: the search
  // starts above the limit, so it runs 1..limit and finds 4.
  cIdTable<Item> table(16);
  for (unsigned id : {1u, 2u, 3u, 100001u, 100002u, 100003u}) table.AddItem(&g_items[0], id);
  EXPECT_EQ(table.GetFreeID(100003), 4u);
  // With the limit above the highest ID the search starts at 100004.
  EXPECT_EQ(table.GetFreeID(200000), 100004u);
}

TEST(IdTable, AnIdWithANullItemIsFree)
{
  cIdTable<Item> table(16);
  table.AddItem(nullptr, 1);
  EXPECT_EQ(table.GetItem(1), nullptr);
  EXPECT_EQ(table.GetFreeID(1), 1u);
  // A real item added later under the same ID is found in front of it.
  table.AddItem(&g_items[1], 1);
  EXPECT_EQ(table.GetItem(1), &g_items[1]);
  EXPECT_EQ(table.GetFreeID(1), 0u);
}

TEST(IdTable, SecondAddUnderAnIdIsIgnored)
{
  cIdTable<Item> table(16);
  table.AddItem(&g_items[1], 7);
  table.AddItem(&g_items[2], 7);
  EXPECT_EQ(table.GetItem(7), &g_items[1]);
  EXPECT_EQ(table.GetCount(), 1u);
  EXPECT_EQ(table.RemoveItem(7), &g_items[1]);
  EXPECT_EQ(table.GetItem(7), nullptr);
  EXPECT_EQ(table.RemoveItem(7), nullptr);
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST(IdTable, IterationOrderIsBucketThenNewestFirst)
{
  cIdTable<Item> table(1024);
  table.AddItem(&g_items[1], 1);
  table.AddItem(&g_items[2], 1025);  // same bucket as 1
  table.AddItem(&g_items[3], 0);     // bucket 0
  table.AddItem(&g_items[4], 2);
  EXPECT_EQ(Iterate(table), (std::vector<Item*>{&g_items[3], &g_items[2], &g_items[1], &g_items[4]}));
}

TEST(IdTable, RemovingTheCurrentItemWhileIteratingVisitsEveryItemOnce)
{
  // Several IDs per bucket, so removal happens both mid-chain and at a
  // chain's end.
  cIdTable<Item> table(8);
  for (unsigned i = 0; i < 40; ++i) table.AddItem(&g_items[i], i * 3 + 1);
  std::multiset<Item*> seen;
  for (Item* item = table.GetFirst(); item; item = table.GetNext()) {
    seen.insert(item);
    unsigned id = unsigned(item - g_items) * 3 + 1;
    EXPECT_EQ(table.RemoveItem(id), item);
  }
  EXPECT_EQ(seen.size(), 40u);
  EXPECT_EQ(std::set<Item*>(seen.begin(), seen.end()).size(), 40u);
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetFirst(), nullptr);
}

TEST(IdTable, RemovingThePendingItemMovesTheCursorOn)
{
  cIdTable<Item> table(4);
  table.AddItem(&g_items[1], 1);
  table.AddItem(&g_items[5], 5);  // bucket 1: 5 then 1
  table.AddItem(&g_items[2], 2);  // bucket 2
  ASSERT_EQ(table.GetFirst(), &g_items[5]);
  table.RemoveItem(5);  // current: 1 becomes pending
  table.RemoveItem(1);  // pending removed: 2 becomes pending
  EXPECT_EQ(table.GetNext(), &g_items[2]);
  EXPECT_EQ(table.GetNext(), nullptr);
}

TEST(IdTable, NameKeys)
{
  cIdTable<Item> table(32);
  table.AddItemByName(&g_items[1], "tyn_colour");
  table.AddItemByName(&g_items[2], "tyn_colour");  // ignored
  table.AddItemByName(&g_items[3], "position");
  table.AddItemByName(&g_items[4], nullptr);  // ignored
  EXPECT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(table.GetItemByName("tyn_colour"), &g_items[1]);
  EXPECT_EQ(table.GetItemByName("position"), &g_items[3]);
  EXPECT_EQ(table.GetItemByName("positio"), nullptr);
  EXPECT_EQ(table.GetItemByName(nullptr), nullptr);

  // The table keeps its own copy of the name.
  char name[] = "normal";
  table.AddItemByName(&g_items[5], name);
  name[0] = 'x';
  EXPECT_EQ(table.GetItemByName("normal"), &g_items[5]);

  // Name entries and ID entries never answer for each other.
  for (unsigned id = 0; id < 32; ++id) {
    EXPECT_EQ(table.GetItem(id), nullptr) << id;
    EXPECT_EQ(table.RemoveItem(id), nullptr) << id;
  }
  table.AddItem(&g_items[6], 9);
  EXPECT_EQ(table.GetFreeID(0x7FFFFFFF), 100001u);  // names leave the highest ID alone

  std::vector<Item*> all = Iterate(table);
  EXPECT_EQ(std::set<Item*>(all.begin(), all.end()),
            (std::set<Item*>{&g_items[1], &g_items[3], &g_items[5], &g_items[6]}));
  EXPECT_EQ(all.size(), 4u);
}

TEST(IdTable, HashOfNames)
{
  cIdTable<Item> wide(1u << 30);
  EXPECT_EQ(wide.HashString(""), 0u);
  EXPECT_EQ(wide.HashString("a"), 0u);  // the first byte never counts
  EXPECT_EQ(wide.HashString("ab"), 2254u);
  EXPECT_EQ(wide.HashString("ba"), 2231u);
  EXPECT_EQ(wide.HashString("abc"), 6808u);
  // Bytes are signed: 0xFF at position 1 counts as -1, which wraps.
  EXPECT_EQ(wide.HashString("a\xff"), 1073741801u);
  cIdTable<Item> narrow(16);
  EXPECT_EQ(narrow.HashString("ab"), 14u);
}

TEST(IdTable, ClearAllResetsEverything)
{
  cIdTable<Item> table(16);
  table.AddItem(&g_items[1], 200000);
  table.AddItemByName(&g_items[2], "name");
  ASSERT_NE(table.GetFirst(), nullptr);
  table.ClearAll();
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetItem(200000), nullptr);
  EXPECT_EQ(table.GetItemByName("name"), nullptr);
  EXPECT_EQ(table.GetNext(), nullptr);
  EXPECT_EQ(table.GetFreeID(0x7FFFFFFF), 100001u);
  table.AddItem(&g_items[3], 4);
  EXPECT_EQ(table.GetItem(4), &g_items[3]);
}

}  // namespace
