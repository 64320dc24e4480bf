// rvalue_serialise_test.cpp -- the byte form of values: exact layouts, round
// trips of nested arrays into fresh records, and refusal of truncated or
// forged streams with nothing half-loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/value_serialise.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian items for building expected and forged streams.
void S32(Bytes* b, int32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void F64(Bytes* b, double d) {
  uint64_t bits;
  memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b->push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
void U64(Bytes* b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Text(Bytes* b, const char* t) { b->insert(b->end(), t, t + strlen(t) + 1); }

Bytes Written(const RValue& v) {
  Buffer_Standard b(0, buffer_grow, 1);
  Value_Serialise(v, &b);
  return Bytes(b.m_pData, b.m_pData + b.m_Cursor);
}

// A fixed buffer holding a copy of bytes.
struct Stream {
  explicit Stream(const Bytes& bytes) : buffer(static_cast<int>(bytes.size()), buffer_fixed, 1) {
    if (!bytes.empty()) memcpy(buffer.m_pData, bytes.data(), bytes.size());
  }
  Buffer_Standard buffer;
};

// Structural equality; records must differ (fresh) when fresh is set.
bool SameValue(const RValue* a, const RValue* b, bool fresh) {
  if (a->kind != b->kind) return false;
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return a->val == b->val;
    case VALUE_STRING:
      return strcmp(a->pRefString->m_thing, b->pRefString->m_thing) == 0;
    case VALUE_INT32:
      return a->v32 == b->v32;
    case VALUE_INT64:
      return a->v64 == b->v64;
    case VALUE_ARRAY: {
      const RefDynamicArrayOfRValue *x = a->pRefArray, *y = b->pRefArray;
      if (fresh && (x == y || y->refcount != 1 || y->pOwner != b)) return false;
      if (x->length != y->length) return false;
      for (int i = 0; i < x->length; ++i) {
        if (x->pArray[i].length != y->pArray[i].length) return false;
        for (int j = 0; j < x->pArray[i].length; ++j)
          if (!SameValue(&x->pArray[i].arr[j], &y->pArray[i].arr[j], fresh)) return false;
      }
      return true;
    }
    default:
      return a->v64 == b->v64;
  }
}

}  // namespace

TEST(Serialise, ValuesHaveTheirExactByteForm) {
  RValue a = Kind(VALUE_UNDEFINED);
  RValue s = Str("a"), one = Real(1);
  SET_RValue(&a, &s, 0);
  SET_RValue(&a, &one, 1);
  RValue noRecord = Kind(VALUE_STRING);
  RValue bare = Kind(VALUE_ARRAY);
  struct Case {
    const char* name;
    RValue value;
    Bytes bytes;
  } cases[] = {
      {"number", Real(2.5), {}},
      {"int32", Int32(-3), {}},
      {"array", a, {}},
      {"undefined", Kind(VALUE_UNDEFINED), {}},
      {"object", Kind(VALUE_OBJECT), {}},
      {"int64", Kind(VALUE_INT64, -2), {}},
      {"bool", Kind(VALUE_BOOL), {}},
      {"string without record", noRecord, {}},
      {"array without record", bare, {}},
  };
  S32(&cases[0].bytes, 0), F64(&cases[0].bytes, 2.5);
  S32(&cases[1].bytes, 7), S32(&cases[1].bytes, -3);
  for (int x : {2, 1, 2, 1}) S32(&cases[2].bytes, x);
  Text(&cases[2].bytes, "a"), S32(&cases[2].bytes, 0), F64(&cases[2].bytes, 1);
  S32(&cases[3].bytes, 5);
  S32(&cases[4].bytes, 6);
  S32(&cases[5].bytes, 10), U64(&cases[5].bytes, static_cast<uint64_t>(-2));
  cases[6].value.val = 1.0;
  S32(&cases[6].bytes, 13), F64(&cases[6].bytes, 1.0);
  S32(&cases[7].bytes, 1), Text(&cases[7].bytes, "\x04");
  S32(&cases[8].bytes, 2), S32(&cases[8].bytes, 0);  // reads back as an empty array
  for (const Case& c : cases) EXPECT_EQ(Written(c.value), c.bytes) << c.name;
  FREE_RValue(&a);
  FREE_RValue(&s);
}

TEST(Serialise, ReadingGivesTheKindsBack) {
  Bytes bytes;
  S32(&bytes, 7), S32(&bytes, -3);    // int32 -3
  S32(&bytes, 6);                     // object: written as its kind alone
  S32(&bytes, 5);                     // undefined
  S32(&bytes, 1), Text(&bytes, "hi");  // string
  Stream in(bytes);
  RValue v = Kind(VALUE_UNDEFINED, 77);
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_EQ(v.kind, VALUE_INT32);
  EXPECT_EQ(v.v32, -3);
  // What the object held is not in the stream: it reads as undefined, never
  // as an object without one.
  v.v64 = 5;
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_EQ(v.kind, VALUE_UNDEFINED);
  EXPECT_EQ(v.v64, 0);
  v.v64 = 5;
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_EQ(v.kind, VALUE_UNDEFINED);
  EXPECT_EQ(v.v64, 0);
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_EQ(v.kind, VALUE_STRING);
  EXPECT_STREQ(v.pRefString->m_thing, "hi");
  FREE_RValue(&v);
}

TEST(Serialise, NestedArraysRoundTripIntoFreshRecords) {
  // { { 1.5, "s", { {int32 4, { {} }}, {} , {int64 9} } }, {}, { true } }
  RValue deepest = Kind(VALUE_UNDEFINED), inner = Kind(VALUE_UNDEFINED), outer = Kind(VALUE_UNDEFINED);
  RValue n = Real(1.5), s = Str("s"), i4 = Int32(4), i9 = Kind(VALUE_INT64, 9), yes = Kind(VALUE_BOOL);
  yes.val = 1;
  RValue* cell = ARRAY_LVAL_RValue(&deepest, 0);
  (void)cell;  // one row of one number 0
  SET_RValue(&inner, &i4, 0);
  SET_RValue(&inner, &deepest, 1);
  SET_RValue(&inner, &i9, 2 * ARRAY_INDEX_ROW);
  SET_RValue(&outer, &n, 0);
  SET_RValue(&outer, &s, 1);
  SET_RValue(&outer, &inner, 2);
  SET_RValue(&outer, &yes, 2 * ARRAY_INDEX_ROW);

  Buffer_Standard b(0, buffer_grow, 1);
  Value_Serialise(outer, &b);
  Value_Serialise(outer, &b);
  int written = b.m_Cursor;
  b.Seek(buffer_seek_start, 0);
  RValue back = Kind(VALUE_UNDEFINED), again = Kind(VALUE_UNDEFINED);
  ASSERT_TRUE(Value_DeSerialise(back, &b));
  ASSERT_TRUE(Value_DeSerialise(again, &b));
  EXPECT_EQ(b.m_Cursor, written);
  EXPECT_TRUE(SameValue(&outer, &back, true));
  EXPECT_TRUE(SameValue(&outer, &again, true));
  EXPECT_NE(back.pRefArray, again.pRefArray);
  EXPECT_EQ(back.pRefArray->pOwner, &back);
  for (RValue* v : {&deepest, &inner, &outer, &s, &back, &again}) FREE_RValue(v);
}

TEST(Serialise, AnArrayHoldingItselfIsWrittenOnce) {
  RValue a = Kind(VALUE_UNDEFINED), one = Real(1);
  SET_RValue(&a, &one, 0);
  SET_RValue(&a, &a, 1);  // a[1] = a
  Bytes expected;
  for (int x : {2, 1, 2, 0}) S32(&expected, x);
  F64(&expected, 1);
  S32(&expected, 2), S32(&expected, 0);  // the repeat as an empty array
  EXPECT_EQ(Written(a), expected);
  // Break the cycle so the record is freed.
  RValue zero = Real(0);
  SET_RValue(&a, &zero, 1);
  FREE_RValue(&a);
}

TEST(Serialise, PointersAreNotRebuiltFromTheStream) {
  Bytes bytes;
  S32(&bytes, 3), U64(&bytes, 0xDEADBEEF);  // a forged pointer
  S32(&bytes, 0), F64(&bytes, 4);           // the value after it
  Stream in(bytes);
  RValue v = Kind(VALUE_UNDEFINED);
  v.flags = RVALUE_FLAG_OWNED_PTR;  // would make a release delete the pointee
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_EQ(v.v64, 0);
  ASSERT_TRUE(Value_DeSerialise(v, &in.buffer));  // the stream stayed in step
  EXPECT_EQ(v.val, 4.0);
}

// A value with depth: an array of a number and, at 32001, an array of a
// text and a 64-bit integer.
struct Nested {
  RValue a = Kind(VALUE_UNDEFINED), inner = Kind(VALUE_UNDEFINED);
  RValue s = Str("text"), x = Real(3), i = Kind(VALUE_INT64, 5);
  Nested() {
    SET_RValue(&inner, &s, 0);
    SET_RValue(&inner, &i, 1);
    SET_RValue(&a, &x, 0);
    SET_RValue(&a, &inner, 32001);
  }
  ~Nested() {
    for (RValue* p : {&a, &inner, &s}) FREE_RValue(p);
  }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;
};

TEST(Serialise, TruncatedStreamsAreRefusedWholly) {
  Nested nested;
  RValue& a = nested.a;
  Bytes whole = Written(a);
  for (size_t n = 0; n < whole.size(); ++n) {
    Stream in(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
    RValue v = Kind(VALUE_UNDEFINED);
    EXPECT_FALSE(Value_DeSerialise(v, &in.buffer)) << n;
    EXPECT_EQ(v.kind, VALUE_UNDEFINED) << n;
    EXPECT_EQ(v.v64, 0) << n;
    EXPECT_EQ(in.buffer.m_Cursor, 0) << n;
  }
  Stream in(whole);
  RValue v = Kind(VALUE_UNDEFINED);
  EXPECT_TRUE(Value_DeSerialise(v, &in.buffer));
  EXPECT_TRUE(SameValue(&a, &v, true));
  FREE_RValue(&v);
}

// A buffer whose allocation holds more than its used size: reading ends at
// the used size, so what lies behind it (the rest of a longer stream, or
// the remains of an earlier one) is never taken for the value.
TEST(Serialise, ReadingEndsAtTheUsedSizeNotTheAllocation) {
  Nested nested;
  RValue& a = nested.a;
  for (int alignment : {1, 8}) {
    Buffer_Standard b(0, buffer_grow, alignment);
    Value_Serialise(a, &b);
    const int32_t written = b.m_Cursor;
    ASSERT_EQ(b.m_UsedSize, written);
    for (int32_t n = 0; n < written; ++n) {
      b.m_UsedSize = n;
      b.Seek(buffer_seek_start, 0);
      RValue v = Kind(VALUE_UNDEFINED);
      EXPECT_FALSE(Value_DeSerialise(v, &b)) << alignment << " " << n;
      EXPECT_EQ(v.kind, VALUE_UNDEFINED) << alignment << " " << n;
      EXPECT_EQ(b.m_Cursor, 0) << alignment << " " << n;
      FREE_RValue(&v);
    }
    b.m_UsedSize = written;
    b.Seek(buffer_seek_start, 0);
    RValue v = Kind(VALUE_UNDEFINED);
    EXPECT_TRUE(Value_DeSerialise(v, &b)) << alignment;
    EXPECT_TRUE(SameValue(&a, &v, true)) << alignment;
    FREE_RValue(&v);
  }
  // A shorter stream written over a longer one: the longer one's text
  // behind it is not read as a second value.
  Buffer_Standard b(0, buffer_grow, 1);
  RValue one = Real(1), stale = Str("stale"), two = Real(2);
  Value_Serialise(one, &b);
  Value_Serialise(stale, &b);
  b.Seek(buffer_seek_start, 0);
  b.m_UsedSize = 0;
  Value_Serialise(two, &b);
  b.Seek(buffer_seek_start, 0);
  RValue v = Kind(VALUE_UNDEFINED);
  ASSERT_TRUE(Value_DeSerialise(v, &b));
  EXPECT_EQ(v.val, 2.0);
  const int32_t end = b.m_Cursor;
  EXPECT_FALSE(Value_DeSerialise(v, &b));
  EXPECT_EQ(v.kind, VALUE_UNDEFINED);
  EXPECT_EQ(b.m_Cursor, end);
  FREE_RValue(&stale);
}

TEST(Serialise, ForgedCountsAndKindsAreRefused) {
  std::vector<std::pair<const char*, Bytes>> cases;
  auto add = [&](const char* name, std::initializer_list<int32_t> items) {
    Bytes b;
    for (int32_t v : items) S32(&b, v);
    cases.push_back({name, b});
  };
  add("huge row count", {2, 0x7FFFFFFF, 0});
  add("negative row count", {2, -1});
  add("huge row length", {2, 1, 0x40000000, 0});
  add("negative row length", {2, 1, -2});
  add("more cells than bytes", {2, 1, 3, 5, 5});
  add("unknown kind", {99});
  add("unknown kind in a cell", {2, 1, 1, 0x00123456});
  add("end-of-buffer kind", {-3});
  Bytes deep;  // arrays nested far deeper than any game makes
  for (int d = 0; d < 5000; ++d) S32(&deep, 2), S32(&deep, 1), S32(&deep, 1);
  S32(&deep, 5);
  cases.push_back({"endless nesting", deep});
  for (const auto& [name, bytes] : cases) {
    Stream in(bytes);
    RValue v = Kind(VALUE_UNDEFINED);
    EXPECT_FALSE(Value_DeSerialise(v, &in.buffer)) << name;
    EXPECT_EQ(v.kind, VALUE_UNDEFINED) << name;
    EXPECT_EQ(in.buffer.m_Cursor, 0) << name;
  }
}
