// ds_text_test.cpp -- the container text forms: exact texts, byte-for-byte
// round trips of every kind, the older map text, and forged texts refused
// whole with the container left as it was.
#include "engine/data/ds_text.h"

#include "support/address_cap.h"
#include "ds_fixture.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"

using namespace dstest;

namespace {

using TextForm = DsTest;

struct Kind {
  const char* prefix;
  std::vector<std::vector<V>> fill;  // built-in name suffix, then arguments after the id
};

V Make(const char* prefix) {
  std::string create = std::string(prefix) + "_create";
  return std::string(prefix) == "ds_grid" ? DsTest::Call(create.c_str(), {3, 2}) : DsTest::Call(create.c_str());
}

// Fills a container of each kind with a mix of values.
void Fill(const char* prefix, const V& id) {
  std::string p = prefix;
  V array;  // an array value of two cells
  CreateArray(&array.v, 2, 1.0, 2.0);
  std::vector<V> values{1.5, "text", V::Int32(-7), V::Int64(int64_t(1) << 40), array, ""};
  if (p == "ds_list") {
    for (V& v : values) DsTest::Call("ds_list_add", {id, v});
  } else if (p == "ds_map") {
    int i = 0;
    for (V& v : values) DsTest::Call("ds_map_add", {id, i++, v});
    DsTest::Call("ds_map_add", {id, "key", "value"});
  } else if (p == "ds_stack") {
    for (V& v : values) DsTest::Call("ds_stack_push", {id, v});
    DsTest::Call("ds_stack_pop", {id});
  } else if (p == "ds_queue") {
    for (V& v : values) DsTest::Call("ds_queue_enqueue", {id, v});
    DsTest::Call("ds_queue_dequeue", {id});
  } else if (p == "ds_priority") {
    int i = 0;
    for (V& v : values) DsTest::Call("ds_priority_add", {id, v, i++ % 3});
  } else if (p == "ds_grid") {
    for (int i = 0; i < 6; ++i) DsTest::Call("ds_grid_set", {id, i % 3, i / 3, values[size_t(i)]});
  }
}

const char* kKinds[] = {"ds_list", "ds_map", "ds_stack", "ds_queue", "ds_priority", "ds_grid"};

V Write(const char* prefix, const V& id) {
  return DsTest::Call((std::string(prefix) + "_write").c_str(), {id});
}
void Read(const char* prefix, const V& id, const V& text) {
  DsTest::Call((std::string(prefix) + "_read").c_str(), {id, text});
}

}  // namespace

TEST_F(TextForm, ExactTexts) {
  V list = Call("ds_list_create");
  EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2E01000000000000");
  V stack = Call("ds_stack_create");
  Call("ds_stack_push", {stack, 1});
  EXPECT_EQ(Call("ds_stack_write", {stack}).Text(), "660000000100000000000000000000000000F03F");
  V prio = Call("ds_priority_create");
  EXPECT_EQ(Call("ds_priority_write", {prio}).Text(), "F601000000000000");
}

TEST_F(TextForm, EveryKindRoundTripsByteForByte) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    V a = Make(kind), b = Make(kind);
    Fill(kind, a);
    V text = Write(kind, a);
    Read(kind, b, text);
    EXPECT_EQ(Write(kind, b).Text(), text.Text());
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(TextForm, QueueTextHoldsEverySlot) {
  V q = Call("ds_queue_create");
  Call("ds_queue_enqueue", {q, 1, 2, 3});
  EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 1);
  std::string text = Call("ds_queue_write", {q}).Text();
  // version 202, tail 3, head 1, capacity 16, then 16 records
  EXPECT_EQ(text.substr(0, 32), "CA000000030000000100000010000000");
  V r = Call("ds_queue_create");
  Call("ds_queue_read", {r, text.c_str()});
  EXPECT_EQ(Call("ds_queue_size", {r}).Real(), 2);
  EXPECT_EQ(Call("ds_queue_head", {r}).Real(), 2);
}

TEST_F(TextForm, OlderVersionReadsEarlyRecords) {
  // version 301, one string record whose text is missing: the early
  // encoding keeps a string without text.
  V list = Call("ds_list_create");
  Call("ds_list_read", {list, "2D01000001000000010000000000000000"});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 1);
  V v = Call("ds_list_find_value", {list, 0});
  EXPECT_EQ(v.Kind(), VALUE_STRING);
}

TEST_F(TextForm, LegacyRecordsTakeTheirTextElseTheirNumber) {
  // version 302, two legacy records: kind, double 2.0, no text; kind, 0, "hi".
  std::string text = "2E01000002000000";
  text += "00000000" "0000000000000040" "00000000";
  text += "01000000" "0000000000000000" "02000000" "6869";
  V list = Call("ds_list_create");
  Call("ds_list_read", {list, text.c_str(), 1});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Text(), "hi");
}

TEST_F(TextForm, OtherVersionsAreRefused) {
  V stack = Call("ds_stack_create");
  Call("ds_stack_push", {stack, 1});
  V stackText = Call("ds_stack_write", {stack});
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, "kept"});
  Call("ds_list_read", {list, stackText});
  EXPECT_EQ(Call("ds_list_size", {list}).Real(), 1);
  V map = Call("ds_map_create");
  Call("ds_map_add", {map, "gone", 1});
  Call("ds_map_read", {map, stackText});
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 0);  // the map is emptied first
  V grid = Call("ds_grid_create", {1, 1});
  V prio = Call("ds_priority_create");
  Call("ds_priority_add", {prio, "kept", 1});
  Call("ds_priority_read", {prio, Call("ds_grid_write", {grid})});
  EXPECT_EQ(Call("ds_priority_size", {prio}).Real(), 1);
}

TEST_F(TextForm, ForgedTextsAreRefusedWhole) {
  struct Case {
    const char* kind;
    const char* text;
  } cases[] = {
      {"ds_list", "2E010000FFFFFF7F"},                          // count far beyond the text
      {"ds_list", "2E010000FFFFFFFF"},                          // negative count
      {"ds_list", "2E0100000200000007000000"},                  // a record cut short
      {"ds_list", "2E01000001000000010000006400000041"},        // text length beyond the end
      {"ds_list", "2E0100000100000002000000FFFFFF7F"},          // array rows beyond the end
      {"ds_list", "2E01000"},                                   // odd length
      {"ds_list", "2E01000000000Z00"},                          // not hexadecimal
      {"ds_stack", "660000000500000005000000"},                 // five records, one given
      {"ds_queue", "CA0000000500000001000000020000000500000005000000"},  // tail beyond the capacity
      {"ds_queue", "CA0000000100000002000000020000000500000005000000"},  // head beyond the tail
      {"ds_queue", "CA0000000000000000000000FFFFFF7F"},         // capacity beyond the text
      {"ds_priority", "F6010000FFFFFF3F"},                      // count beyond the text
      {"ds_priority", "F60100000100000005000000"},              // priority without its value
      {"ds_grid", "5A020000FFFFFFFF01000000"},                  // negative width
      {"ds_grid", "5A020000FFFF0000FFFF0000"},                  // cells beyond the text
      {"ds_grid", "5A0200000200000001000000050000000500"},      // second cell cut short
      {"ds_map", "92010000020000000500000005000000"},           // two pairs, one given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    V a = Make(c.kind);
    Fill(c.kind, a);
    std::string before = Write(c.kind, a).Text();
    Read(c.kind, a, c.text);
    if (std::string(c.kind) == "ds_map")
      EXPECT_EQ(Call("ds_map_size", {a}).Real(), 0);
    else
      EXPECT_EQ(Write(c.kind, a).Text(), before);
  }
  EXPECT_EQ(Errors(), 0);
}

namespace {

// A list text of one array nested depth deep, every level claiming as many
// rows as all the bytes left could count (rows = rest / 4), padded to bytes
// in all: honest about no level, yet each count alone fits the bytes after it.
std::string ClaimingText(int depth, int64_t bytes) {
  CStream s;
  s.WriteInteger(DS_TEXT_LIST);
  s.WriteInteger(1);
  for (int level = 0; level < depth; ++level) {
    const int64_t rest = bytes - s.GetPosition() - 8;
    s.WriteInteger(VALUE_ARRAY);
    s.WriteInteger(int32_t(rest / 4));
    s.WriteInteger(1);  // the first row's cells; its cell is the next level
  }
  while (s.GetPosition() < bytes) s.WriteInteger(0);
  char* text = nullptr;
  s.ConvertToString(&text);
  std::string out = text;
  MEM_FREE(text);
  return out;
}

// An honest array of three rows of two cells, one cell of them the same
// again, depth levels deep.
void Nest(RValue* v, int depth) {
  CreateArray(v, 2, double(depth), 0.5);
  if (depth == 0) return;
  RefDynamicArrayOfRValue* r = v->pRefArray;
  ASSERT_TRUE(MemoryManager::SetLength(&r->pArray, sizeof(DynamicArrayOfRValue) * 3, __FILE__, __LINE__));
  r->length = 3;
  for (int i = 1; i < 3; ++i) {
    ARRAY_ReserveRow(&r->pArray[i], 2);
    r->pArray[i].length = 2;
    RValue_SetReal(&r->pArray[i].arr[0], i);
    if (i == 1)
      Nest(&r->pArray[i].arr[1], depth - 1);
    else
      RValue_SetReal(&r->pArray[i].arr[1], -i);
  }
}

}  // namespace

TEST_F(TextForm, NestedCountsTogetherNeverClaimMoreThanTheText) {
  // 250 levels each claiming a quarter of 4 MB of rows once took 4 GB of
  // cleared rows before the text ran out; now the second level's count is
  // refused, as the first one's rows take every byte after it.
  const std::string text = ClaimingText(250, int64_t(4) << 20);
  auto readIsRefused = [&text] {
    V list = Call("ds_list_create");
    Call("ds_list_add", {list, "kept"});
    Call("ds_list_read", {list, text.c_str()});
    return Call("ds_list_size", {list}).Real() == 1 && Call("ds_list_find_value", {list, 0}).Text() == "kept";
  };
  EXPECT_TRUE(readIsRefused());
  // Within 256 MB of address space beyond what the process holds; a
  // failed allocation would end the child.
  if (kAddressCapApplies) {
    EXPECT_EQ(RunUnderAddressCap(size_t(256) << 20, readIsRefused), 0);
  }

  // Honest nesting as deep, many rows at every level, reads back whole.
  V deep;
  Nest(&deep.v, 200);
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, deep});
  const std::string written = Write("ds_list", list).Text();
  V copy = Call("ds_list_create");
  Read("ds_list", copy, written.c_str());
  EXPECT_EQ(Call("ds_list_size", {copy}).Real(), 1);
  EXPECT_EQ(Write("ds_list", copy).Text(), written);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(TextForm, OldMapText) {
  V map = Call("ds_map_create");
  Call("ds_map_read", {map, "1:41:0000000000000000"});
  ASSERT_EQ(Call("ds_map_size", {map}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, "A"}).Real(), 0);

  // Two entries: number key 1.0 with text value "hi", text key "B" with 2.0;
  // a short number field fills the high bytes; a repeated key keeps its
  // first value.
  Call("ds_map_read", {map, "2:3FF:6869,1:42:4,1:42:0"});
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 2);
  EXPECT_EQ(Call("ds_map_find_value", {map, 1}).Text(), "hi");
  EXPECT_EQ(Call("ds_map_find_value", {map, "B"}).Real(), 2);

  const char* forged[] = {"9:41:00", "1:4:00", "1:41:00000000000000000", "1:41", "0:ZZ:00"};
  for (const char* text : forged) {
    Call("ds_map_read", {map, text});
    EXPECT_EQ(Call("ds_map_size", {map}).Real(), 0) << text;
  }
}

TEST_F(TextForm, PointerRecordsNeverBecomeAddresses) {
  // version 302, one pointer record holding an address.
  V list = Call("ds_list_create");
  Call("ds_list_read", {list, "2E010000010000000300000078563412EFBEADDE"});
  ASSERT_EQ(Call("ds_list_size", {list}).Real(), 1);
  EXPECT_NE(Call("ds_list_find_value", {list, 0}).Kind(), VALUE_PTR);
}

TEST_F(TextForm, SelfNestedContainersWriteAndReadWithoutEnd) {
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, list, 5});
  Call("ds_list_mark_as_list", {list, 0});
  V map = Call("ds_map_create");
  Call("ds_map_add_map", {map, "me", map});
  V listText = Call("ds_list_write", {list});
  V mapText = Call("ds_map_write", {map});
  Call("ds_list_read", {list, listText});
  Call("ds_map_read", {map, mapText});
  EXPECT_EQ(Call("ds_list_size", {list}).Real(), 2);
  EXPECT_TRUE(Call("ds_list_find_value", {list, 0}).IsUndefined());
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 1);
  EXPECT_TRUE(Call("ds_map_find_value", {map, "me"}).IsUndefined());
  EXPECT_EQ(Call("ds_exists", {Id(list), 2}).Real(), 1);
  EXPECT_EQ(Call("ds_exists", {Id(map), 1}).Real(), 1);
}
