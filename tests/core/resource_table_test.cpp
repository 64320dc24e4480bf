// The resource table every kind of resource keeps: which slot a name finds
// (the first or, for kinds whose later entries replace earlier ones, the
// last), names kept by the table or read from the resource, and slots put,
// deleted and walked.
#include "engine/core/resource_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item {
  const char* ownName;
};
const char* ItemName(const Item* item) { return item->ownName; }

template <typename Table>
void Fill(Table& table, const std::vector<const char*>& names) {
  for (const char* name : names) table.AppendNamed(new Item{name}, name, 2);
}

TEST(ResourceTable, ANameFindsTheFirstOrTheLastSlotInUseThatBearsIt) {
  ResourceTable<Item> first;
  ResourceTable<Item, ResourceTable_Delete<Item>, ResourceFindOrder::Last> last;
  const std::vector<const char*> names = {"a", "b", "a", "c", "a"};
  Fill(first, names);
  Fill(last, names);
  struct Case {
    const char* name;
    int first, last;
  } cases[] = {{"a", 0, 4}, {"b", 1, 1}, {"c", 3, 3}, {"A", -1, -1}, {"", -1, -1}, {nullptr, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(first.Find(c.name), c.first) << (c.name ? c.name : "(null)");
    EXPECT_EQ(last.Find(c.name), c.last) << (c.name ? c.name : "(null)");
  }
  // A deleted slot is never found: the next bearer of the name answers.
  EXPECT_TRUE(first.Delete(0));
  EXPECT_TRUE(last.Delete(4));
  EXPECT_EQ(first.Find("a"), 2);
  EXPECT_EQ(last.Find("a"), 2);
  EXPECT_FALSE(first.Delete(0));
  EXPECT_STREQ(first.Name(0), kResourceNoName);
  EXPECT_EQ(first.NameOrNull(0), nullptr);
  first.FreeAll();
  last.FreeAll();
}

TEST(ResourceTable, NamesReadFromTheResourceFollowIt) {
  ResourceTable<Item, ResourceTable_Delete<Item>, ResourceFindOrder::First, ResourceNamesInResource<Item, ItemName>> table;
  auto* item = new Item{"shd_one"};
  table.AppendNamed(item, "ignored", 1);
  EXPECT_EQ(table.names[0], nullptr);  // the table keeps no copy
  EXPECT_STREQ(table.Name(0), "shd_one");
  EXPECT_EQ(table.Find("shd_one"), 0);
  EXPECT_EQ(table.Find("ignored"), -1);
  item->ownName = nullptr;  // a record without a name is found by none
  EXPECT_EQ(table.Find("shd_one"), -1);
  EXPECT_STREQ(table.Name(0), kResourceNoName);
  table.FreeAll();
}

TEST(ResourceTable, PutReplacesASlotAndTheWalkSeesEverySlotInUseOrEmpty) {
  ResourceTable<Item> table;
  table.SetNumber(3);  // three empty slots, as a chunk of three records starts
  EXPECT_EQ(table.Number(), 3);
  EXPECT_FALSE(table.Exists(1));
  table.Put(1, new Item{"x"}, "rm_x");
  table.Put(1, new Item{"y"}, "rm_y");  // the first is freed (the sanitizer sees a leak otherwise)
  table.Put(2, nullptr, nullptr);
  EXPECT_EQ(table.Find("rm_x"), -1);
  EXPECT_EQ(table.Find("rm_y"), 1);
  std::vector<std::string> walked;
  for (Item* item : table) walked.push_back(item != nullptr ? item->ownName : "-");
  EXPECT_EQ(walked, (std::vector<std::string>{"-", "y", "-"}));
  EXPECT_EQ(table.Append(new Item{"z"}, "__newroom", 1), 3);
  EXPECT_STREQ(table.Name(3), "__newroom3");
  table.FreeAll();
  EXPECT_EQ(table.Number(), 0);
  EXPECT_EQ(table.begin(), table.end());
}

}  // namespace
