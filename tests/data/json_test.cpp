// json_test.cpp -- maps and lists as JSON text and back: the text form, the
// "default" wrapping of other texts, nesting marks on what is decoded, and
// bounds on hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ref_array.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_nesting.h"
#include "engine/data/ds_tables.h"
#include "engine/data/json_convert.h"
#include "file_fixture.h"
#include "support/address_cap.h"

namespace {

using dstest::V;

class Json : public FileTest {
 protected:
  static int Id(const V& v) { return static_cast<int>(v.Real()); }
  static const RValue* Member(int map, const char* key) {
    V k(key);
    const MapStore* e = themaps.Get(map) ? themaps.Get(map)->Find(&k.v) : nullptr;
    return e ? &e->m_value : nullptr;
  }
  static int LiveMaps() {
    int n = 0;
    for (int i = 0; i < themaps.numb; ++i) n += themaps.slots[i] != nullptr;
    return n;
  }
  static int LiveLists() {
    int n = 0;
    for (int i = 0; i < thelists.numb; ++i) n += thelists.slots[i] != nullptr;
    return n;
  }
  static std::string Encode(int map) { return Call("json_encode", {map}).Text(); }
};

TEST_F(Json, MapWithNestedListsAndMapsSurvivesTheRoundTrip) {
  int root = Id(Call("ds_map_create"));
  Call("ds_map_add", {root, "name", "Tom \"the\" sheep\n/tab\t"});
  Call("ds_map_add", {root, "speed", 2.5});
  Call("ds_map_add", {root, "tiny", 1e-7});
  int list = Id(Call("ds_list_create"));
  Call("ds_list_add", {list, 1});
  Call("ds_list_add", {list, "two"});
  int inner = Id(Call("ds_list_create"));
  Call("ds_list_add", {inner, 3});
  Call("ds_list_add", {list, inner});
  Call("ds_list_mark_as_list", {list, 2});
  int child = Id(Call("ds_map_create"));
  Call("ds_map_add", {child, "wool", 1});
  Call("ds_list_add", {list, child});
  Call("ds_list_mark_as_map", {list, 3});
  Call("ds_map_add_list", {root, "items", list});

  const std::string text = Encode(root);
  int back = Id(Call("json_decode", {text.c_str()}));
  ASSERT_GE(back, 0) << text;
  EXPECT_EQ(Encode(back), text);
  EXPECT_EQ(Call("ds_map_find_value", {back, "name"}).Text(), "Tom \"the\" sheep\n/tab\t");
  EXPECT_EQ(Call("ds_map_find_value", {back, "speed"}).Real(), 2.5);
  // Six decimals would turn this into 0; it keeps its value.
  EXPECT_EQ(Call("ds_map_find_value", {back, "tiny"}).Real(), 1e-7);

  const RValue* items = Member(back, "items");
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->kind & DS_MARK_LIST);
  CDS_List* l = thelists.Get(static_cast<int>(items->val));
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Size(), 4);
  EXPECT_EQ(l->GetValue(0)->val, 1);
  EXPECT_TRUE(l->GetValue(2)->kind & DS_MARK_LIST);
  EXPECT_EQ(thelists.Get(static_cast<int>(l->GetValue(2)->val))->GetValue(0)->val, 3);
  EXPECT_TRUE(l->GetValue(3)->kind & DS_MARK_MAP);
  EXPECT_EQ(Call("ds_map_find_value", {static_cast<int>(l->GetValue(3)->val), "wool"}).Real(), 1);

  // The decoded map owns what is nested in it: destroying it leaves only
  // the original containers.
  const int maps = LiveMaps(), lists = LiveLists();
  Call("ds_map_destroy", {back});
  EXPECT_EQ(LiveMaps(), maps - 2);
  EXPECT_EQ(LiveLists(), lists - 2);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Json, TextFormOfValues) {
  struct Case {
    V value;
    const char* text;
  };
  V array;
  // A two-row array [[1, 2], [3]] encodes as one flat array.
  {
    RValue* cell = ARRAY_LVAL_RValue(&array.v, 0);
    RValue_SetReal(cell, 1);
    RValue_SetReal(ARRAY_LVAL_RValue(&array.v, 1), 2);
    RValue_SetReal(ARRAY_LVAL_RValue(&array.v, ARRAY_INDEX_ROW), 3);
  }
  const Case cases[] = {
      {V(1), "{ \"k\": 1.000000 }"},
      {V(0.5), "{ \"k\": 0.500000 }"},
      {V(-2), "{ \"k\": -2.000000 }"},
      {V(1.0 / 3), "{ \"k\": 0.33333333333333331 }"},
      {V("a/b\"c\\"), "{ \"k\": \"a\\/b\\\"c\\\\\" }"},
      {V(), "{ \"k\": null }"},
      {V::Int32(-7), "{ \"k\": -7 }"},
      {V::Int64(1LL << 40), "{ \"k\": 1099511627776 }"},
      {array, "{ \"k\": [ 1.000000, 2.000000, 3.000000 ] }"},
  };
  for (const Case& c : cases) {
    int map = Id(Call("ds_map_create"));
    Call("ds_map_add", {map, "k", c.value});
    EXPECT_EQ(Encode(map), c.text);
    Call("ds_map_destroy", {map});
  }
  int empty = Id(Call("ds_map_create"));
  EXPECT_EQ(Encode(empty), "{ }");
  int numbered = Id(Call("ds_map_create"));
  Call("ds_map_add", {numbered, 12.75, "x"});
  EXPECT_EQ(Encode(numbered), "{ \"12\": \"x\" }");
  // No map: the empty text.
  EXPECT_EQ(Encode(-1), "");
  EXPECT_EQ(Encode(999), "");
}

TEST_F(Json, DecodeWrapsWhatIsNotAnObject) {
  int list = Id(Call("json_decode", {"[1,2]"}));
  const RValue* d = Member(list, "default");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->kind & DS_MARK_LIST);
  CDS_List* l = thelists.Get(static_cast<int>(d->val));
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Size(), 2);
  EXPECT_EQ(l->GetValue(1)->val, 2);

  struct Case {
    V input;
    const char* expected;
  };
  const Case strings[] = {
      {V("hello"), "hello"},
      {V(3), "3.00"},
      {V("{ bad"), "{ bad"},
      {V("  "), "  "},
      {V("{ not json }"), "{ not json }"},
  };
  for (const Case& c : strings) {
    int map = Id(Call("json_decode", {c.input}));
    ASSERT_GE(map, 0) << c.expected;
    EXPECT_EQ(Call("ds_map_find_value", {map, "default"}).Text(), c.expected);
  }

  // Null members are left out; null in an array is 0, true is 1.
  int map = Id(Call("json_decode", {"{\"a\": null, \"b\": [null, true]}"}));
  EXPECT_EQ(Member(map, "a"), nullptr);
  const RValue* b = Member(map, "b");
  ASSERT_NE(b, nullptr);
  CDS_List* bl = thelists.Get(static_cast<int>(b->val));
  ASSERT_NE(bl, nullptr);
  EXPECT_EQ(bl->GetValue(0)->val, 0);
  EXPECT_EQ(bl->GetValue(1)->val, 1);
}

TEST_F(Json, IntegersPastSixtyFourBitsAreTheDoublesTheirDigitsName) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"{\"n\": 123456789012345678901234567890}", 123456789012345678901234567890.0},
      {"{\"n\": -123456789012345678901234567890}", -123456789012345678901234567890.0},
      {"{\"n\": 36893488147419103232}", 36893488147419103232.0},      // 2^65
      {"{\"n\": -18446744073709551616}", -18446744073709551616.0},    // -2^64
      {"{\"n\": 18446744073709551615}", 18446744073709551615.0},      // the largest that fits
      {"{\"n\": -9223372036854775808}", -9223372036854775808.0},
      {"{\"n\": 00000000000000000000000000042}", 42},
      {"{\"s\": \"99999999999999999999999\", /* 99999999999999999999999 */ \"n\": 1e30}", 1e30},
  };
  for (const Case& c : cases) {
    int map = Id(Call("json_decode", {c.text}));
    const RValue* n = Member(map, "n");
    ASSERT_NE(n, nullptr) << c.text;
    EXPECT_EQ(n->val, c.expected) << c.text;
    Call("ds_map_destroy", {map});
  }
  // Texts keep their digits; a list holds the double too.
  int map = Id(Call("json_decode", {"{\"s\": \"123456789012345678901234567890\", \"l\": [99999999999999999999999]}"}));
  EXPECT_EQ(Call("ds_map_find_value", {map, "s"}).Text(), "123456789012345678901234567890");
  CDS_List* l = thelists.Get(static_cast<int>(Member(map, "l")->val));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetValue(0)->val, 99999999999999999999999.0);
}

TEST_F(Json, TextsThatCannotBeReadDecodeToNothing) {
  const int maps = LiveMaps(), lists = LiveLists();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += "{\"a\":";
  nested += "1";
  for (int i = 0; i < 40; ++i) nested += "}";
  const char* cases[] = {
      "say \"hi\"",
      // Wrapped as a string without escaping this would add a member.
      "x\", \"evil\": \"1",
      "{\"a\": [1, 2,}",
      deep.c_str(),
      nested.c_str(),
  };
  for (const char* text : cases) {
    EXPECT_EQ(Call("json_decode", {text}).Real(), -1) << std::string(text).substr(0, 40);
  }
  EXPECT_EQ(JSONToDSMap("[1]", -1), -1);
  EXPECT_EQ(JSONToDSMap(nullptr, -1), -1);
  // Nothing is left behind by a failed decode.
  EXPECT_EQ(LiveMaps(), maps);
  EXPECT_EQ(LiveLists(), lists);
}

TEST_F(Json, ManyEmptyContainersTakeLittleMemoryEach) {
  // 100,000 empty maps or lists in one array: each new one takes the next
  // id, and an empty map holds no bucket array (once 2 KB each).
  constexpr int kCount = 100000;
  struct Case {
    const char* element;
    bool maps;
  } cases[] = {{"{}", true}, {"[]", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    std::string text = "[";
    for (int i = 0; i < kCount; ++i) text += i ? std::string(",") + c.element : c.element;
    text += "]";
    const int64_t before = MemoryManager::m_InUse;
    const int id = Id(Call("json_decode", {text.c_str()}));
    const int64_t used = MemoryManager::m_InUse - before;
    ASSERT_GE(id, 0);
    CDS_Map* wrapper = themaps.Get(id);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(LiveMaps(), 1 + (c.maps ? kCount : 0));
    EXPECT_EQ(LiveLists(), 1 + (c.maps ? 0 : kCount));
    const auto& table = c.maps ? themaps.numb : thelists.numb;
    EXPECT_EQ(table, kCount + 1);
    // The outer list's values, the table's slots and its free bits.
    EXPECT_LT(used, int64_t(kCount) * 100);
    Call("ds_map_destroy", {id});
    EXPECT_EQ(LiveMaps() + LiveLists(), 0);
  }
}

TEST_F(Json, HugeTextIsRefusedBeforeParsing) {
  std::string huge = "{\"a\": \"" + std::string(kJsonMaxText, 'x') + "\"}";
  EXPECT_EQ(Call("json_decode", {huge.c_str()}).Real(), -1);
  EXPECT_EQ(LiveMaps(), 0);
}

TEST_F(Json, MapThatHoldsItselfEncodesTheCycleAsNull) {
  int outer = Id(Call("ds_map_create"));
  int inner = Id(Call("ds_map_create"));
  Call("ds_map_add_map", {outer, "inner", inner});
  // A plain id marked by hand: the inner map names its holder.
  CDS_Map* m = themaps.Get(inner);
  V key("up"), id(outer);
  m->AddNested(&key.v, &id.v, DS_MARK_MAP);
  EXPECT_EQ(Encode(outer), "{ \"inner\": { \"up\": null } }");
}

// Lists shared over and over: thirty levels of a list that holds the level
// below twice would write 2^30 texts. The encoder accounts for the text as
// it goes and refuses it once past the text limit (lowered here), without
// making the rest of the tree, which in the capped child could not be held.
TEST_F(Json, SharedListsPastTheTextLimitAreRefusedBeforeTheTreeIsMade) {
  int below = Id(Call("ds_list_create"));
  Call("ds_list_add", {below, "wool"});
  std::vector<int> levels;
  for (int level = 0; level < 30; ++level) {
    int list = Id(Call("ds_list_create"));
    for (int i = 0; i < 2; ++i) {
      Call("ds_list_add", {list, below});
      Call("ds_list_mark_as_list", {list, i});
    }
    below = list;
    levels.push_back(list);
  }
  int root = Id(Call("ds_map_create"));
  Call("ds_map_add_list", {root, "flock", below});
  g_TextBytesLimit = 4096;
  const bool refused = HoldsUnderAddressCapWhereItApplies(size_t(64) << 20, [&] {
    return Encode(root).empty() && LastError() == "json_encode : the result would be too long";
  });
  // Within the limit the shared lists are written whole.
  int small = Id(Call("ds_map_create"));
  int pair = Id(Call("ds_list_create"));
  for (int i = 0; i < 2; ++i) {
    Call("ds_list_add", {pair, levels[1]});
    Call("ds_list_mark_as_list", {pair, i});
  }
  Call("ds_map_add_list", {small, "pair", pair});
  const int errors = Errors();
  const std::string whole = Encode(small);
  const int errorsOfWhole = Errors() - errors;
  g_TextBytesLimit = kTextBytesMax;
  EXPECT_TRUE(refused);
  EXPECT_EQ(whole,
            "{ \"pair\": [ [ [ [ \"wool\" ], [ \"wool\" ] ], [ [ \"wool\" ], [ \"wool\" ] ] ], "
            "[ [ [ \"wool\" ], [ \"wool\" ] ], [ [ \"wool\" ], [ \"wool\" ] ] ] ] }");
  EXPECT_EQ(errorsOfWhole, 0);
}

TEST_F(Json, DecodeIntoAnExistingMapAddsOnlyNewKeys) {
  int map = Id(Call("ds_map_create"));
  Call("ds_map_add", {map, "keep", 1});
  EXPECT_EQ(JSONToDSMap("{\"keep\": 2, \"new\": {\"x\": 3}}", map), -1);
  EXPECT_EQ(Call("ds_map_find_value", {map, "keep"}).Real(), 1);
  const RValue* added = Member(map, "new");
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->kind & DS_MARK_MAP);
}

}  // namespace
