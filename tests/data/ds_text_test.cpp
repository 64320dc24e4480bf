// ds_text_test.cpp -- the container text forms: exact texts, byte-for-byte
// round trips of every kind, the older map text, and forged texts refused
// whole with the container left as it was.
#include "engine/data/ds_text.h"

#include "support/address_cap.h"
#include "console_lines.h"
#include "ds_fixture.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/data/value_record.h"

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

  // A type character beyond "3" is read by its two low bits: 9 is a text
  // key with a number value.
  Call("ds_map_read", {map, "9:41:00"});
  EXPECT_EQ(Call("ds_map_size", {map}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {map, "A"}).Real(), 0);

  const char* forged[] = {"1:4:00", "1:41:00000000000000000", "1:41", "0:ZZ:00"};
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

namespace {

// A 64-bit FNV-1a digest of a text, to hold long texts in a table.
uint64_t Digest(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

V Bool(bool b) {
  V r;
  r.v.kind = VALUE_BOOL;
  r.v.val = b ? 1.0 : 0.0;
  return r;
}

V NullPointer() {
  V r;
  r.v.kind = VALUE_PTR;
  r.v.ptr = nullptr;
  return r;
}

// One value of every kind a container text holds.
std::vector<V> EveryKind() {
  V array;
  CreateArray(&array.v, 3, -1.0, 0.25, 1e300);
  return {1.5,         -0.0,        "",         "text", std::string(300, 'q').c_str(), V::Int32(-7),
          V::Int32(0), V::Int64(int64_t(-1) << 40), Bool(true), Bool(false), V(), NullPointer(), array};
}

// A container of the kind holding every kind of value, nested containers
// among them.
V FilledWithEveryKind(const std::string& kind) {
  std::vector<V> values = EveryKind();
  V id = Make(kind.c_str());
  if (kind == "ds_list") {
    for (V& v : values) DsTest::Call("ds_list_add", {id, v});
    V inner = DsTest::Call("ds_list_create");
    DsTest::Call("ds_list_add", {inner, "inner"});
    DsTest::Call("ds_list_add", {id, inner});
    DsTest::Call("ds_list_mark_as_list", {id, int(values.size())});
  } else if (kind == "ds_map") {
    int i = 0;
    for (V& v : values) DsTest::Call("ds_map_add", {id, i++, v});
    DsTest::Call("ds_map_add", {id, "", "empty key"});
    DsTest::Call("ds_map_add", {id, V::Int64(5), "int64 key"});
    V inner = DsTest::Call("ds_map_create");
    DsTest::Call("ds_map_add", {inner, "k", 2});
    DsTest::Call("ds_map_add_map", {id, "nested", inner});
  } else if (kind == "ds_stack" || kind == "ds_queue") {
    const char* put = kind == "ds_stack" ? "ds_stack_push" : "ds_queue_enqueue";
    for (V& v : values) DsTest::Call(put, {id, v});
    DsTest::Call(kind == "ds_stack" ? "ds_stack_pop" : "ds_queue_dequeue", {id});
  } else if (kind == "ds_priority") {
    int i = 0;
    for (V& v : values) DsTest::Call("ds_priority_add", {id, v, (i++ * 7) % 5});
  } else {
    DsTest::Call("ds_grid_resize", {id, 5, 3});
    for (size_t i = 0; i < values.size(); ++i)
      DsTest::Call("ds_grid_set", {id, int(i % 5), int(i / 5), values[i]});
  }
  return id;
}

}  // namespace

// Each kind's text of every kind of value, as the program has always
// written it, and its text again once read back (a nested container is
// read as a new one of its own, so a text naming one is written anew).
TEST_F(TextForm, EveryKindOfValueWritesTheTextsItAlwaysHas) {
  struct Case {
    const char* kind;
    size_t length;
    uint64_t digest, readBack;
  } cases[] = {
      {"ds_list", 960, 8611086024344423193ull, 9826476653895174326ull},
      {"ds_map", 1350, 16226919032697467022ull, 9475171805344368237ull},
      {"ds_stack", 856, 259162243247899735ull, 259162243247899735ull},
      {"ds_queue", 1040, 18165604742820969330ull, 18165604742820969330ull},
      {"ds_priority", 1264, 1122034158586398674ull, 1122034158586398674ull},
      {"ds_grid", 1008, 7739095844794571770ull, 7739095844794571770ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    V a = FilledWithEveryKind(c.kind);
    const std::string text = Write(c.kind, a).Text();
    V b = Make(c.kind);
    Read(c.kind, b, text.c_str());
    const std::string again = Write(c.kind, b).Text();
    EXPECT_EQ(text.size(), c.length);
    EXPECT_EQ(Digest(text), c.digest) << text;
    EXPECT_EQ(Digest(again), c.readBack) << again;
  }
  EXPECT_EQ(Errors(), 0);
}

// Texts of the version before each kind's own are read; older ones, and
// texts cut short or claiming more than they hold, are refused with the
// container as it was and the console telling why where it always has.
TEST_F(TextForm, OlderTextsReadAndBrokenOnesAreRefusedAsAlways) {
  const std::string one = "00000000" "000000000000F03F", two = "00000000" "0000000000000040";
  struct Case {
    const char* kind;
    std::string text;
    const char* after;    // the container's text after the read; null: as it was
    const char* console;  // what the console says, or "" for nothing
  } cases[] = {
      {"ds_list", "2D010000" "01000000" + one, "2E01000001000000" "00000000000000000000F03F", ""},
      {"ds_stack", "65000000" "01000000" + one, "6600000001000000" "00000000000000000000F03F", ""},
      {"ds_queue", "C9000000" "01000000" "00000000" "01000000" + one,
       "CA000000010000000000000001000000" "00000000000000000000F03F", ""},
      {"ds_map", "91010000" "01000000" + one + two, "9201000001000000" "00000000000000000000F03F"
                                                    "000000000000000000000040", ""},
      {"ds_priority", "F5010000" "01000000" + one + two, "F601000001000000" "00000000000000000000F03F"
                                                         "000000000000000000000040", ""},
      {"ds_grid", "59020000" "01000000" "01000000" + one, "5A0200000100000001000000" "00000000000000000000F03F", ""},
      {"ds_list", "2C010000" "01000000" + one, nullptr, ""},
      {"ds_stack", "64000000" "01000000" + one, nullptr, ""},
      {"ds_grid", "5B020000" "01000000" "01000000" + one, nullptr, ""},
      {"ds_list", "2E010000" "FFFFFF7F", nullptr, kValueRecordRefused},
      {"ds_priority", "F6010000" "FFFFFF3F", nullptr, kValueRecordRefused},
      {"ds_queue", "CA000000" "00000000" "00000000" "FFFFFF7F", nullptr, kValueRecordRefused},
      {"ds_map", "92010000" "FFFFFF3F", "9201000000000000" /* emptied first */, kValueRecordRefused},
      {"ds_list", "2E010000" "01000000" "01000000" "64000000" "41", nullptr, kValueRecordRefused},
      {"ds_stack", "66000000" "02000000" + one, nullptr, ""},
      {"ds_list", "2E01", nullptr, ""},
      {"ds_grid", "5A020000" "01000000", nullptr, ""},
      {"ds_map", "", "9201000000000000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    V a = Make(c.kind);
    Fill(c.kind, a);
    const std::string before = Write(c.kind, a).Text();
    DebugLines console;
    Read(c.kind, a, c.text.c_str());
    EXPECT_EQ(Write(c.kind, a).Text(), c.after ? c.after : before);
    EXPECT_EQ(console.Text(), c.console);
  }
  EXPECT_EQ(Errors(), 0);
}

// Arrays shared over and over: sixteen levels of an array whose two cells
// are the level below hold 2^16 leaves (here a kind the text has no payload
// for, which the writer notes on the console each time it meets one). Past
// the text limit (lowered here) the text is refused and the writer stops
// walking: it meets only the few leaves written before the limit.
TEST_F(TextForm, SharedArraysPastTheTextLimitStopBeingWritten) {
  V below;
  below.v.kind = VALUE_OBJECT;
  below.v.pObj = nullptr;
  for (int level = 0; level < 16; ++level) {
    V above;
    RValue* cells = CreateArrayRow(&above.v, 2);
    ASSERT_NE(cells, nullptr);
    COPY_RValue(&cells[0], &below.v);
    COPY_RValue(&cells[1], &below.v);
    below = above;
  }
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, below});
  g_TextBytesLimit = 512;
  std::string console, text;
  {
    DebugLines lines;
    text = Call("ds_list_write", {list}).Text();
    console = lines.Text();
  }
  const std::string error = LastError();
  g_TextBytesLimit = kTextBytesMax;
  EXPECT_EQ(text, "");
  EXPECT_EQ(error, "ds_list_write : the result would be too long");
  size_t leaves = 0;
  const std::string note = "unsupported type";
  for (size_t at = console.find(note); at != std::string::npos; at = console.find(note, at + 1)) ++leaves;
  EXPECT_GT(leaves, 0u);
  EXPECT_LT(leaves, 64u);
}
